#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sibling_ref.h"
#include "platform/vehicle/wheel_set.h"

namespace bv {

class CarController;
class ConfigurableJoint;
class Rigidbody;

/// The free-rolling wheels and brakes of a trailer (needs a Rigidbody on its object).
/// Hitched by a ConfigurableJoint, it follows the truck through its own tyres' side
/// grip, so backing up swings it the way a real trailer swings. It brakes with the pedal of
/// the truck at the head of its chain (also behind another trailer), holds still behind a
/// truck parked with its engine off, and, shown behind a truck that already rolls, starts at
/// the truck's speed.
class Trailer : public Component, public PhysicsStepListener {
  BV_COMPONENT(Trailer)

 public:
  std::vector<WheelConfig> wheels;
  SuspensionTuning suspension;
  /// Brake force of all trailer wheels together at full pedal (N): about 0.5 g for a
  /// loaded 8 t trailer.
  float brakeForce = 40000.0F;
  float coastDrag = 1500.0F;

  /// Brake pedal 0..1 for the next steps, on top of the hitched truck's own pedal.
  void SetBrake(float pedal);
  const WheelSet& wheelSet() const { return wheelSet_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void PrePhysicsStep(float dt) override;

 private:
  SiblingRef<Rigidbody> bodyRef_;
  PhysicsWorld* world_ = nullptr;
  WheelSet wheelSet_;
  float brake_ = 0.0F;
};

/// Hitches `trailer` (an object with Rigidbody and Trailer) to `tractor` with a 6-DoF
/// joint at `kingpin` (the trailer's frame, metres): locked in position, yaw within
/// ± `yawLimitDegrees`, a little pitch and roll. The truck brakes the trailer from then
/// on. Returns the joint (its yaw limit may be changed while driving).
ConfigurableJoint& HitchTrailer(GameObject& trailer, CarController& tractor,
                                const glm::vec3& kingpin, float yawLimitDegrees);

}  // namespace bv
