#pragma once

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class btRaycastVehicle;
class btVehicleRaycaster;

namespace bv {

class PhysicsWorld;
class Rigidbody;

/// One wheel of a raycast vehicle. Positions are in the vehicle object's frame (metres).
struct WheelConfig {
  /// Where the suspension is fixed to the chassis.
  glm::vec3 position{0.0F};
  float radius = 0.52F;
  /// Suspension length with no load (metres) and how far it may compress from there.
  float restLength = 0.45F;
  float maxTravel = 0.3F;
  /// 1 for a fully steered wheel, 0 for a fixed one (a second steered axle turns less).
  float steerFactor = 0.0F;
  bool driven = false;
  bool handbrake = false;
  /// Tyre grip (Bullet's friction slip, about the friction coefficient): truck tyres on a
  /// dry road hold about 0.9 g before they slide.
  float grip = 0.9F;
};

/// Suspension tuning shared by the wheels of one vehicle.
struct SuspensionTuning {
  /// Spring rate per kilogram of chassis (N/m per kg): static sag = g / (wheels × this).
  float stiffness = 20.0F;
  /// Damping per kilogram of chassis, compression and rebound.
  float compressionDamping = 1.6F;
  float reboundDamping = 2.2F;
  /// How much the tyres' side forces roll the body (0 none, 1 fully): about two thirds leans a
  /// loaded truck visibly in a bend while keeping it on its wheels.
  float rollInfluence = 0.7F;
  /// Each wheel's spring force cap as a multiple of its share of the weight (Bullet's
  /// default of 6000 N cannot carry a truck).
  float maxForceFactor = 5.0F;
};

/// The wheels of one body on Bullet's raycast vehicle. Rays never see triggers or the
/// body itself.
class WheelSet {
 public:
  WheelSet();
  ~WheelSet();
  WheelSet(const WheelSet&) = delete;
  WheelSet& operator=(const WheelSet&) = delete;

  /// (Re)creates the vehicle on `body` when its Bullet body changed, and keeps the springs
  /// carrying the load riding on the body as they carried it loose. False while the body
  /// is not in the simulation.
  bool Ensure(PhysicsWorld& world, Rigidbody& body, const std::vector<WheelConfig>& wheels,
              const SuspensionTuning& tuning);
  void Release();
  /// Whether the wheels take commands in this physics step: with the chassis gone they are
  /// released (Bullet must not keep wheels on a deleted body); without a physics world or on a
  /// kinematic body they rest; otherwise the vehicle is made as Ensure makes it.
  bool ReadyForStep(PhysicsWorld* world, Rigidbody* body, const std::vector<WheelConfig>& wheels,
                    const SuspensionTuning& tuning);
  bool ready() const { return vehicle_ != nullptr; }

  /// Per-wheel commands for the next step: drive force (N), brake force (N), steering
  /// angle (radians, positive to the right).
  void SetDrive(int wheel, float newtons);
  void SetBrake(int wheel, float newtons, float dt);
  void SetSteering(int wheel, float radians);

  int count() const;
  bool grounded(int wheel) const;
  int groundedCount() const;
  /// World centre of a wheel and its spin angle (radians), for drawing.
  glm::vec3 wheelCenter(int wheel) const;
  /// World rotation of a wheel (steering and spin included), for drawing.
  glm::quat wheelRotation(int wheel) const;
  float rotation(int wheel) const;
  float suspensionLength(int wheel) const;
  /// How much of its grip the tyre keeps: 1 while it rolls, less while it slides (the
  /// friction limit was reached in the last step).
  float skid(int wheel) const;

 private:
  PhysicsWorld* world_ = nullptr;
  void* chassis_ = nullptr;
  std::unique_ptr<btVehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  void MatchLoad(const Rigidbody& body);
  // Bullet scales spring and damper forces by the chassis body's mass; a load riding on
  // the body adds to that mass, so the rates are scaled back by this share (own mass over
  // the body's whole mass) to keep the springs what they were.
  float loadShare_ = 1.0F;
  float stiffness_ = 0.0F;
  float compression_ = 0.0F;
  float rebound_ = 0.0F;
};

}  // namespace bv
