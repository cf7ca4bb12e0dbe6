#pragma once

#include <cstdint>
#include <optional>

#include "platform/vehicle/vehicle_types.h"

namespace bv {

class CarController;
class Engine;
class FollowCamera;
class Scene;

/// The vehicle package's scene registry (the active player vehicle and camera) and its
/// settings (the mobile controller type and the on-screen controls' input), an engine
/// service. The vehicle and camera read as null once they are destroyed or inactive (a
/// scene load destroys them); the settings, the on-screen input and a scripted input stay.
class VehicleRegistry {
 public:
  explicit VehicleRegistry(Engine& engine) : engine_(&engine) {}

  /// Makes `controller` the player's vehicle: controllable as asked, engine as asked.
  void RegisterPlayerVehicle(CarController& controller, bool controllable = true,
                             bool engineRunning = false);
  /// The active player vehicle, or null (none registered, or it is gone or inactive).
  CarController* activePlayerVehicle() const;
  void ClearPlayerVehicle() { vehicleId_ = 0; }

  FollowCamera* activePlayerCamera() const;
  void SetActivePlayerCamera(FollowCamera* camera);

  MobileControllerType mobileControllerType() const { return controllerType_; }
  void SetMobileControllerType(MobileControllerType type) { controllerType_ = type; }

  /// The on-screen controls' state, written by the UI.
  OnScreenControlInput& onScreen() { return onScreen_; }
  const OnScreenControlInput& onScreen() const { return onScreen_; }
  /// Full lock of the on-screen wheel and of the tilt (degrees).
  float wheelFullLockDegrees = 270.0F;
  float tiltFullLockDegrees = 30.0F;
  /// The device's sideways tilt (-1..1, as the accelerometer reports it) that counts as
  /// straight ahead: the tilt scheme steers by the difference from how the player held the
  /// device when driving started or resumed.
  float tiltNeutral = 0.0F;

  /// A scripted driver (the automation driver's `input`) that replaces every other
  /// source until cleared.
  void SetScriptedInput(std::optional<DrivingInput> input);
  const std::optional<DrivingInput>& scriptedInput() const { return scripted_; }

  /// What the player asks of the vehicle now: the scripted input if any, else the
  /// on-screen controls for the controller type combined with the keyboard or gamepad
  /// (the engine's InputState service, when present).
  DrivingInput PlayerInput() const;

 private:
  Engine* engine_;
  std::uint64_t vehicleId_ = 0;
  std::uint64_t cameraId_ = 0;
  MobileControllerType controllerType_ = MobileControllerType::TouchButtons;
  OnScreenControlInput onScreen_;
  std::optional<DrivingInput> scripted_;
};

/// Creates the registry as an engine service (once) and installs the physics world it
/// needs.
VehicleRegistry& InstallVehicles(Engine& engine);

}  // namespace bv
