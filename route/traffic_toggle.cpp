#include "route/traffic_toggle.h"

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision_layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/traffic_components.h"

namespace bv {

namespace {

void EnableIf(Component* c, bool on) {
  if (c != nullptr) {
    c->SetEnabled(on);
  }
}

}  // namespace

void TrafficToggle::OnOrOff(bool status) {
  for (const ObjectRef& part : Childs) {
    if (GameObject* o = part.get()) {
      o->SetActive(status);
    }
  }
  EnableIf(capsule_.Get(*this), !status);
  if (Rigidbody* body = body_.Get(*this)) {
    body->SetKinematic(!status);
    // Frozen, it is seen only by the toggle volume: traffic driving out of the volume goes
    // past it instead of queueing behind a vehicle nobody can see, which would never leave.
    body->SetLayer(status ? layers::kVehicle : layers::kDormant);
  }
  EnableIf(wheels_.Get(*this), status);
  EnableIf(follower_.Get(*this), status);
  EnableIf(mover_.Get(*this), status);
  EnableIf(driver_.Get(*this), status);
  EnableIf(hitch_.Get(*this), status);
  EnableIf(trailerParent_.Get(*this), status);
}

void TrafficToggle::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag("TToggle") || !IsSetuped) {
    return;
  }
  // A vehicle and its trailer are one: a trailer reached first waits frozen for the vehicle
  // (switched on alone it would stand in the lane behind a vehicle that cannot tow it), and
  // a vehicle switches its trailer on with it (or it would drive off from its frozen trailer).
  if (const TrailerParent* towed = trailerParent_.Get(*this)) {
    if (const GameObject* vehicle = towed->parent.get()) {
      const auto* body = vehicle->GetComponent<Rigidbody>();
      if (body != nullptr && body->isKinematic()) {
        return;
      }
    }
  }
  OnOrOff(true);
  if (const TrailerHitch* hitch = hitch_.Get(*this)) {
    if (GameObject* trailer = hitch->trailer.get()) {
      auto* toggle = trailer->GetComponent<TrafficToggle>();
      if (toggle != nullptr && toggle->IsSetuped) {
        toggle->OnOrOff(true);
      }
    }
  }
}

void TrafficToggle::OnTriggerExit(GameObject& other) {
  if (other.CompareTag("TToggle")) {
    engine().Destroy(gameObject());
  }
}

}  // namespace bv
