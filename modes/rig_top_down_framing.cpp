/*
 * Each update finds the player's truck and the follow camera aimed at it, walks the hitch joints
 * to the last trailer, and sets the camera's top-down focus and height from where that trailer's
 * tail lies in the truck's own frame. With no trailer it puts the focus and the remembered height
 * back.
 */
#include "modes/rig_top_down_framing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/render/camera.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_registry.h"

namespace bv {
namespace {

/// The last trailer in the chain behind `truck` (active ones only), or null.
GameObject* LastTrailer(GameObject& truck) {
  std::vector<ConfigurableJoint*> joints;
  truck.GetComponentsInChildren<ConfigurableJoint>(joints);
  GameObject* head = &truck;
  GameObject* last = nullptr;
  // Each pass looks for a trailer jointed to the current head, then makes it the new head, so at
  // most three are followed.
  for (int depth = 0; depth < 3; ++depth) {
    GameObject* next = nullptr;
    for (ConfigurableJoint* j : joints) {
      if (j->connectedBody.get() == head && j->gameObject().GetComponent<Trailer>() != nullptr) {
        next = &j->gameObject();
        break;
      }
    }
    if (next == nullptr) {
      break;
    }
    last = next;
    head = next;
  }
  return last;
}

}  // namespace

void RigTopDownFraming::Update() {
  VehicleRegistry* registry = engine().GetService<VehicleRegistry>();
  CarController* car = registry != nullptr ? registry->activePlayerVehicle() : nullptr;
  FollowCamera* camera = registry != nullptr ? registry->activePlayerCamera() : nullptr;
  if (car == nullptr || camera == nullptr || camera->target() != &car->gameObject()) {
    return;
  }
  // Negative means not read yet. It must be read before the height is first written below, or the
  // raised height would become the floor.
  if (ownHeight_ < 0.0F) {
    ownHeight_ = camera->topDownHeight;
  }
  GameObject& truck = car->gameObject();
  GameObject* trailer = LastTrailer(truck);
  if (trailer == nullptr) {
    camera->topDownFocus = glm::vec3(0.0F);
    camera->topDownHeight = ownHeight_;
    return;
  }
  float tail = -trailer->GetComponent<Trailer>()->wheels.front().position.z;
  if (const GameObject* box = trailer->FindChild("Box")) {
    if (const auto* c = box->GetComponent<BoxCollider>()) {
      tail = -(box->local().position.z + c->center.z - c->size.z * 0.5F);
    }
  }
  // The tail is a distance behind the trailer's origin: a box at z -4, centre 0, length 10 gives
  // 9.
  const glm::vec3 tailWorld =
      trailer->DrawnWorldPosition() + trailer->DrawnWorldRotation() * glm::vec3(0.0F, 0.0F, -tail);
  const glm::vec3 tailLocal =
      glm::inverse(truck.DrawnWorldRotation()) * (tailWorld - truck.DrawnWorldPosition());
  const glm::vec3 nose(0.0F, 0.0F, noseAhead);
  camera->topDownFocus = (tailLocal + nose) * 0.5F;
  camera->topDownFocus.y = 0.0F;
  // High enough that the rig's length and the margin fill only the clear share of the view.
  const auto* lens = camera->gameObject().GetComponent<Camera>();
  const float fov = glm::radians(lens != nullptr ? lens->fieldOfView : 60.0F);
  const float span = (glm::length(tailLocal - nose) + 2.0F * margin) / std::max(0.1F, clearShare);
  // With the defaults, a 60 degree lens and a tail 16 m behind the origin, span is (20 + 12) / 0.6
  // = 53.3 and the height about 46.2.
  camera->topDownHeight = std::max(ownHeight_, span * 0.5F / std::tan(fov * 0.5F));
}

}  // namespace bv
