#include "platform/vehicle/trailer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/joints.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"

namespace bv {

void Trailer::Awake() {
  Rigidbody* body = bodyRef_.Get(*this);
  if (body == nullptr) {
    LogError("vehicle", "trailer '" + gameObject().name() + "' has no rigid body");
    return;
  }
  body->SetLayer(layers::kVehicle);
  body->SetNeverSleep(true);
}

void Trailer::OnEnable() {
  world_ = engine().GetService<PhysicsWorld>();
  if (world_ != nullptr) {
    world_->AddStepListener(*this);
  }
}

void Trailer::OnDisable() {
  if (world_ != nullptr) {
    world_->RemoveStepListener(*this);
  }
  wheelSet_.Release();
  world_ = nullptr;
}

void Trailer::SetBrake(float pedal) {
  brake_ = std::isfinite(pedal) ? std::clamp(pedal, 0.0F, 1.0F) : 0.0F;
}

void Trailer::PrePhysicsStep(float dt) {
  Rigidbody* body = bodyRef_.Get(*this);
  if (body == nullptr) {
    wheelSet_.Release();  // the chassis is gone: Bullet must not keep wheels on it
    return;
  }
  if (world_ == nullptr || body->isKinematic()) {
    return;
  }
  if (!wheelSet_.Ensure(*world_, *body, wheels, suspension)) {
    return;
  }
  // The truck at the other end of the hitch brakes this trailer with its own pedal.
  float pedal = brake_;
  if (auto* joint = gameObject().GetComponent<ConfigurableJoint>();
      joint != nullptr && joint->connected()) {
    if (GameObject* other = joint->connectedBody.get()) {
      if (auto* tractor = other->GetComponent<CarController>()) {
        if (tractor->trailer() != this) {
          tractor->SetTrailer(this);
        }
        pedal = std::max(pedal, tractor->brakePedal());
      }
    }
  }
  const int n = wheelSet_.count();
  const float total = pedal > 0.0F ? pedal * brakeForce : coastDrag;
  for (int i = 0; i < n; ++i) {
    wheelSet_.SetDrive(i, 0.0F);
    wheelSet_.SetBrake(i, total / static_cast<float>(std::max(1, n)), dt);
  }
}

ConfigurableJoint& HitchTrailer(GameObject& trailer, CarController& tractor,
                                const glm::vec3& kingpin, float yawLimitDegrees) {
  auto& joint = trailer.AddComponent<ConfigurableJoint>();
  joint.connectedBody = &tractor.gameObject();
  joint.anchor = kingpin;
  joint.axis = {0, 1, 0};
  joint.angularXLimit = 12.0F;
  joint.angularZLimit = 4.0F;
  joint.solverIterations = 40;
  joint.SetAngularYLimit(yawLimitDegrees);
  tractor.SetTrailer(trailer.GetComponent<Trailer>());
  return joint;
}

}  // namespace bv
