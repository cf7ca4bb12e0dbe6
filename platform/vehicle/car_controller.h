#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sibling_ref.h"
#include "platform/vehicle/vehicle_types.h"
#include "platform/vehicle/wheel_set.h"

namespace bv {

class Rigidbody;
class Trailer;

/// Engine, gearbox and brakes of a heavy vehicle. Torque in N·m, speeds in km/h.
struct DrivetrainTuning {
  float peakTorque = 2600.0F;
  float idleRpm = 700.0F;
  float peakRpm = 1400.0F;
  float maxRpm = 2300.0F;
  /// Forward gear ratios, first gear (index 0) first.
  std::vector<float> gearRatios{4.0F, 2.9F, 2.15F, 1.6F, 1.2F, 0.95F, 0.78F};
  float reverseRatio = 4.8F;
  float finalDrive = 4.1F;
  float efficiency = 0.85F;
  /// Semi-automatic shifting points.
  float shiftUpRpm = 2050.0F;
  float shiftDownRpm = 1050.0F;
  /// The clutch is open this long when changing gear (seconds of game time).
  float gearChangeSeconds = 0.3F;
  float maxSpeed = 100.0F;
  float maxReverseSpeed = 15.0F;
  /// Service brake for the whole vehicle, handbrake on its handbrake wheels (N). A loaded
  /// truck's air brakes stop it at about 0.5 g, 0.6 g with the drag of the air and the road: about
  /// 5 × the mass in kg.
  float brakeForce = 45000.0F;
  float handbrakeForce = 60000.0F;
  /// Air brakes build up: seconds from a released to a full pedal (releasing is as quick).
  float brakeBuildSeconds = 0.35F;
  /// Rolling resistance and engine braking when off the throttle (N).
  float coastDrag = 2500.0F;
  /// Full lock of the front wheels at walking pace (degrees).
  float maxSteerAngle = 35.0F;
  /// The lock shrinks with speed so that full lock asks at most this much sideways
  /// acceleration (m/s²) of the tyres: about 0.35 g keeps a truck on its wheels and lets a
  /// held arrow button make a lane change, not a spin, at 80 km/h.
  float steerLateralLimit = 3.4F;
  /// Never less lock than this at any speed (degrees), so a bend can still be taken.
  float minSteerAngle = 1.6F;
  /// How fast the steering winds in towards the input (full range per second), at a
  /// standstill and at 80 km/h and above; in between it slows down linearly.
  float steerRate = 2.2F;
  float steerRateAtSpeed = 0.9F;
  /// How fast it winds back towards the centre when the input eases or is let go.
  float steerReturnRate = 3.0F;
};

/// The car controller of a truck (4 to 10 raycast wheels on Bullet). It needs a
/// Rigidbody on its object; it puts that body in the vehicle group and keeps it awake.
///
/// Inputs come from the package's registry when this is the controllable player vehicle,
/// otherwise from SetInput (AI, scripts). Every input is clamped and non-finite values
/// count as 0.
class CarController : public Component, public PhysicsStepListener {
  BV_COMPONENT(CarController)

 public:
  std::vector<WheelConfig> wheels;
  SuspensionTuning suspension;
  DrivetrainTuning drivetrain;

  // Engine.
  bool engineRunning() const { return engineRunning_; }
  void StartEngine();
  void StopEngine();
  /// Stops the engine and lets go of the throttle (a failed run).
  void KillEngine();

  // Gearbox. The first gear is 0.
  bool semiAutomaticGear() const { return semiAutomatic_; }
  /// On: the gearbox shifts by itself and the player picks the direction. Off: fully
  /// automatic, holding the brake at a standstill selects reverse.
  void SetSemiAutomaticGear(bool on) { semiAutomatic_ = on; }
  int currentGear() const { return gear_; }
  int gearCount() const { return static_cast<int>(drivetrain.gearRatios.size()); }
  /// Selects a gear at once (clamped to the box); an open gear change is finished.
  void SetGear(int gear);
  /// Shifting by the gearbox itself or by ShiftUp/ShiftDown takes gearChangeSeconds.
  void ShiftUp();
  void ShiftDown();
  bool changingGear() const { return changeTimer_ > 0.0F; }

  /// 1 forward, -1 reverse.
  int direction() const { return direction_; }
  /// Refused (false) for values other than 1 and -1, and for reverse while changing gear.
  bool SetDirection(int direction);

  // Driver input.
  bool canControl() const { return canControl_; }
  void SetCanControl(bool on) { canControl_ = on; }
  void SetInput(const DrivingInput& input);
  const DrivingInput& input() const { return input_; }

  /// Speed of the body in km/h over the ground (never negative; the suspension's bounce
  /// is left out) and along its forward axis (negative when rolling backwards).
  float speed() const;
  float forwardSpeed() const;
  float engineRpm() const { return rpm_; }
  /// The steering angle now on the front wheels, degrees (positive to the right).
  float steerAngle() const { return steerAngle_; }
  /// The steering lock allowed at `kmh` (degrees).
  float SteerLockAt(float kmh) const;
  /// Front to rear axle (metres), from the wheels.
  float wheelbase() const;

  /// The body on this object, or null when there is none (any more).
  Rigidbody* rigidbody() const { return bodyRef_.Get(*this); }
  const WheelSet& wheelSet() const { return wheelSet_; }
  /// The trailer hitched behind (brakes with the truck), or null once it is gone. A
  /// Trailer whose ConfigurableJoint holds this truck makes itself known.
  void SetTrailer(Trailer* trailer);
  Trailer* trailer() const;
  /// The brake pedal of the last step, handbrake counted as a full pedal (0..1).
  float brakePedal() const { return brakePedal_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void PrePhysicsStep(float dt) override;

 private:
  DrivingInput CurrentInput() const;
  void AutoShift(float dt, const DrivingInput& in);
  void Steer(float dt, float target, float kmh);
  float GearRatio() const;

  SiblingRef<Rigidbody> bodyRef_;
  PhysicsWorld* world_ = nullptr;
  WheelSet wheelSet_;
  std::uint64_t trailerId_ = 0;
  float brakePedal_ = 0.0F;
  bool engineRunning_ = false;
  bool semiAutomatic_ = false;
  bool canControl_ = true;
  int gear_ = 0;
  int direction_ = 1;
  float changeTimer_ = 0.0F;
  float rpm_ = 700.0F;
  float steerAngle_ = 0.0F;
  float steerState_ = 0.0F;
  float brakeState_ = 0.0F;
  DrivingInput input_;
};

/// What the gear indicator shows: "R" while reversing, "N" with the engine off or the
/// clutch open for a gear change, else the forward gear from "1".
std::string GearLabel(const CarController& car);

}  // namespace bv
