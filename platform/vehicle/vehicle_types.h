#pragma once

namespace bv {

/// How the player steers on a phone.
enum class MobileControllerType { TouchButtons, Tilt, SteeringWheel };

/// The follow camera's modes, in the order NextMode walks them.
enum class CameraMode { ThirdPerson = 0, Driver = 1, WheelView = 2, TopDown = 3 };
inline constexpr int kCameraModeCount = 4;

/// What a driver asks of a vehicle. Pedals 0..1, steering -1 (left) .. 1 (right).
struct DrivingInput {
  float throttle = 0.0F;
  float brake = 0.0F;
  float steer = 0.0F;
  bool handbrake = false;
};

/// What the on-screen controls say, fed by the UI: buttons held, the on-screen wheel's
/// angle (degrees, negative to the left) and the device's sideways tilt (degrees).
struct OnScreenControlInput {
  bool gasHeld = false;
  bool brakeHeld = false;
  bool leftHeld = false;
  bool rightHeld = false;
  bool handbrakeHeld = false;
  float wheelAngle = 0.0F;
  float tiltAngle = 0.0F;
};

/// A copy of `in` with every value finite and within its range.
DrivingInput Clamped(const DrivingInput& in);

}  // namespace bv
