#include "platform/vehicle/trailer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/joints.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"

namespace bv {
namespace {

// The truck holds itself still below this speed once parked (as CarController does).
constexpr float kParkedBelowKmh = 0.5F;

}  // namespace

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
  // Shown behind a truck that is already rolling (a trailer picked up on the move), it starts
  // at the truck's speed: standing, the hitch would yank the truck to a crawl.
  Rigidbody* body = bodyRef_.Get(*this);
  const auto* joint = gameObject().GetComponent<ConfigurableJoint>();
  const GameObject* other = joint != nullptr ? joint->connectedBody.get() : nullptr;
  const auto* head = other != nullptr ? other->GetComponent<Rigidbody>() : nullptr;
  if (body != nullptr && body->bullet() != nullptr && head != nullptr &&
      head->bullet() != nullptr) {
    body->SetVelocity(head->PointVelocity(body->worldCenterOfMass()));
    body->SetAngularVelocity(head->angularVelocity());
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
  if (!wheelSet_.ReadyForStep(world_, body, wheels, suspension)) {
    return;
  }
  // The truck at the other end of the hitch brakes this trailer with its own pedal; a
  // trailer behind another trailer takes the pedal of the truck at the head of the chain.
  float pedal = brake_;
  bool headParked = false;
  const GameObject* link = &gameObject();
  for (int depth = 0; depth < 4 && link != nullptr; ++depth) {
    auto* joint = link->GetComponent<ConfigurableJoint>();
    GameObject* other =
        joint != nullptr && joint->connected() ? joint->connectedBody.get() : nullptr;
    if (other == nullptr) {
      break;
    }
    if (auto* tractor = other->GetComponent<CarController>()) {
      if (depth == 0 && tractor->trailer() != this) {
        tractor->SetTrailer(this);
      }
      pedal = std::max(pedal, tractor->brakePedal());
      headParked = !tractor->engineRunning() && tractor->speed() < kParkedBelowKmh;
      break;
    }
    link = other->GetComponent<Trailer>() != nullptr ? other : nullptr;
  }
  const int n = wheelSet_.count();
  const float total = headParked ? brakeForce : pedal > 0.0F ? pedal * brakeForce : coastDrag;
  for (int i = 0; i < n; ++i) {
    wheelSet_.SetDrive(i, 0.0F);
    wheelSet_.SetBrake(i, total / static_cast<float>(std::max(1, n)), dt);
  }
  // Behind a truck parked with its engine off, the trailer sits on its spring brakes: Bullet's
  // braked wheels alone let the whole rig creep a centimetre a second.
  if (headParked && wheelSet_.groundedCount() == n) {
    const glm::vec3 v = body->velocity();
    body->SetVelocity({0.0F, v.y, 0.0F});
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
