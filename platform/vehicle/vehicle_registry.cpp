/*
 * Tracks the player's vehicle and camera and merges the input sources into one DrivingInput.
 * Vehicle and camera are kept as component ids and looked up in the engine on each read, so no
 * pointer can dangle after a scene load. Scripted input is clamped when it is stored, the other
 * sources after they are merged.
 */
#include "platform/vehicle/vehicle_registry.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/input_state.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"

namespace bv {

namespace {

// std::clamp lets NaN through, so non-finite values are caught first. Infinity also becomes 0, not
// full throttle.
float Unit(float v, float lo) {
  return std::isfinite(v) ? std::clamp(v, lo, 1.0F) : 0.0F;
}

}  // namespace

DrivingInput Clamped(const DrivingInput& in) {
  return DrivingInput{Unit(in.throttle, 0.0F), Unit(in.brake, 0.0F), Unit(in.steer, -1.0F),
                      in.handbrake};
}

void VehicleRegistry::RegisterPlayerVehicle(CarController& controller, bool controllable,
                                            bool engineRunning) {
  // Id 0 means "none" in vehicleId_, so such a controller could not be found again. The vehicle
  // registered before stays in place.
  if (controller.id() == 0) {
    LogError("vehicle", "a car controller can be registered only once its object is live");
    return;
  }
  vehicleId_ = controller.id();
  controller.SetCanControl(controllable);
  if (engineRunning) {
    controller.StartEngine();
  } else {
    controller.StopEngine();
  }
}

CarController* VehicleRegistry::activePlayerVehicle() const {
  if (vehicleId_ == 0) {
    return nullptr;
  }
  // The cast yields null both for an id that no longer resolves and for a component of another
  // type.
  auto* c = dynamic_cast<CarController*>(engine_->ComponentById(vehicleId_));
  return c != nullptr && c->isActiveAndEnabled() ? c : nullptr;
}

FollowCamera* VehicleRegistry::activePlayerCamera() const {
  if (cameraId_ == 0) {
    return nullptr;
  }
  auto* c = dynamic_cast<FollowCamera*>(engine_->ComponentById(cameraId_));
  return c != nullptr && c->isActiveAndEnabled() ? c : nullptr;
}

void VehicleRegistry::SetActivePlayerCamera(FollowCamera* camera) {
  cameraId_ = camera != nullptr ? camera->id() : 0;
}

void VehicleRegistry::SetScriptedInput(std::optional<DrivingInput> input) {
  if (input) {
    input = Clamped(*input);
  }
  scripted_ = input;
}

// Pedals take the strongest source, steering the one with the larger magnitude, and the handbrake
// any that is on. An on-screen wheel at 135 of 270 degrees gives 0.5: a key steer of -1 overrides
// it, one of 0.3 does not.
DrivingInput VehicleRegistry::PlayerInput() const {
  if (scripted_) {
    return *scripted_;
  }
  DrivingInput in;
  const OnScreenControlInput& ui = onScreen_;
  in.throttle = ui.gasHeld ? 1.0F : 0.0F;
  in.brake = ui.brakeHeld ? 1.0F : 0.0F;
  in.handbrake = ui.handbrakeHeld;
  switch (controllerType_) {
    case MobileControllerType::TouchButtons:
      // Both buttons held cancel out to straight ahead.
      in.steer = (ui.rightHeld ? 1.0F : 0.0F) - (ui.leftHeld ? 1.0F : 0.0F);
      break;
    case MobileControllerType::SteeringWheel:
      in.steer = std::isfinite(ui.wheelAngle) && wheelFullLockDegrees > 0.0F
                     ? ui.wheelAngle / wheelFullLockDegrees
                     : 0.0F;
      break;
    case MobileControllerType::Tilt:
      in.steer = std::isfinite(ui.tiltAngle) && tiltFullLockDegrees > 0.0F
                     ? ui.tiltAngle / tiltFullLockDegrees
                     : 0.0F;
      break;
  }
  if (const auto* keys = engine_->GetService<InputState>()) {
    // The neutral position applies only to a sensor's tilt: a reading of 0.5 with a neutral of 0.2
    // steers 0.3. Tilt from another source is used as it stands.
    const float neutral = keys->tiltFromSensor && std::isfinite(tiltNeutral)
                              ? std::clamp(tiltNeutral, -1.0F, 1.0F)
                              : 0.0F;
    const float tilt = keys->tilt - neutral;
    if (controllerType_ == MobileControllerType::Tilt && std::isfinite(tilt) &&
        std::abs(tilt) > std::abs(in.steer)) {
      in.steer = tilt;
    }
    in.throttle = std::max(in.throttle, Unit(keys->throttle, 0.0F));
    in.brake = std::max(in.brake, Unit(keys->brake, 0.0F));
    if (std::isfinite(keys->steer) && std::abs(keys->steer) > std::abs(in.steer)) {
      in.steer = keys->steer;
    }
    in.handbrake = in.handbrake || keys->handbrake;
  }
  // Steering can exceed its range until here: a wheel turned 300 degrees with a lock of 270 gives
  // 1.11 and is cut to 1.
  return Clamped(in);
}

VehicleRegistry& InstallVehicles(Engine& engine) {
  // Runs on every call, before the check for an existing registry.
  InstallPhysics(engine);
  if (auto* existing = engine.GetService<VehicleRegistry>()) {
    return *existing;
  }
  VehicleRegistry& registry = engine.SetService(std::make_shared<VehicleRegistry>(engine));
  return registry;
}

}  // namespace bv
