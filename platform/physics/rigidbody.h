#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/physics/collision_layers.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace bv {

class Collider;
class PhysicsWorld;
struct PhysicsTag;

/// What holds a piece of cargo on its carrier, and how it would have moved there had it been
/// loose while it rode (Rigidbody::SetSettlesOn).
struct RideHold {
  /// Friction of the pair, as Bullet combines it.
  float friction = 0.0F;
  /// Height of the centre of mass over the piece's base and its narrowest half footing (m).
  float height = 0.0F;
  float footing = 0.0F;
  /// How far (m, carrier's frame) and how fast (m/s) it would have slid on the carrier.
  glm::vec3 slip{0.0F};
  glm::vec3 slipVelocity{0.0F};
  /// How far (rad) and how fast (rad/s) it would have tipped over its footing's edge.
  float tilt = 0.0F;
  float tiltRate = 0.0F;
};

/// A simulated body. Its shape is the compound of the enabled, non-trigger colliders on
/// its object and its children (those not under another Rigidbody). The body's pose is
/// written back to the object after every physics step; moving the object from code
/// moves the body (keeping its velocity). A kinematic body follows its object and pushes
/// dynamic bodies without being pushed. A moving dynamic body is drawn between its poses of
/// the last two steps (GameObject::SetDrawnPose); a teleport or a move from code is drawn at
/// once, without a slide from the old place.
///
/// Units: kilograms, metres, seconds. Every setter refuses non-finite values (logged) and
/// clamps to the documented range.
class Rigidbody : public Component {
  BV_COMPONENT(Rigidbody)

 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  /// Clamped to 0.001 .. 1e7 kg.
  void SetMass(float kilograms);

  /// Centre of mass in the object's frame (metres). A low centre keeps a truck upright.
  const glm::vec3& centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(const glm::vec3& local);

  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);

  /// Linear and angular drag, 1/s (velocity loses drag × dt of itself per step, as the
  /// game's handbrake expects: 0.05 rolls freely, 1.05 bites hard). Clamped to 0 .. 1000.
  float drag() const { return drag_; }
  void SetDrag(float perSecond);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float perSecond);

  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);

  /// Collision group (layers::kDynamic, layers::kVehicle or layers::kDormant).
  int layer() const { return layer_; }
  void SetLayer(int group);

  /// Per-axis factor on rotation (0 freezes an axis), world frame.
  void SetAngularFactor(const glm::vec3& factor);
  /// A body that never sleeps (driven vehicles).
  void SetNeverSleep(bool on);
  /// A distant body (far traffic that rides on its own ground ray and keeps its distance
  /// by itself) makes no contacts with static solids nor with other distant bodies; it
  /// still meets every other body, and triggers still see it.
  bool isDistant() const { return distant_; }
  void SetDistant(bool on);

  /// Loose cargo that may come to rest on `carrier` (a body on an ancestor of this body's
  /// object, e.g. a truck's deck); null: never. Once everything aboard has lain still on the
  /// carrier for half a second, with nothing else near it, it rides: it leaves the simulation
  /// and its object is carried rigidly by the carrier's, whose body then bears its mass.
  /// While it rides, how each piece would slide or tip on the carrier as a loose piece is
  /// followed step by step (a single jolt moves it by a hair). It is a full body again, where
  /// and as fast as that loose piece would be sliding, once one would have moved a
  /// centimetre, once the carrier pushes it with three quarters of what would make it slide
  /// or tip for three steps in a row (pulling away or braking hard), when another body comes
  /// near it, or when the game pushes, moves or teleports it or its carrier (then with the
  /// deck's velocity at its place). A riding body keeps the trigger contacts it had, without
  /// stay events.
  void SetSettlesOn(const Rigidbody* carrier);
  /// Carried by its carrier instead of simulated (see SetSettlesOn).
  bool riding() const { return riding_; }
  /// On a carrier: the mass of the bodies riding on it (kg).
  float carriedMass() const { return carriedMass_; }

  /// World velocity of the centre of mass (m/s) and angular velocity (rad/s).
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& metresPerSecond);
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& radiansPerSecond);
  /// Velocity of a world point that moves with the body.
  glm::vec3 PointVelocity(const glm::vec3& worldPoint) const;
  /// Continuous force (N) for the next step, at the centre of mass or a world point.
  void AddForce(const glm::vec3& newtons);
  void AddForceAtPosition(const glm::vec3& newtons, const glm::vec3& worldPoint);
  void AddImpulse(const glm::vec3& newtonSeconds);

  /// Puts the body and its object at a world pose, at rest.
  void Teleport(const glm::vec3& position, const glm::quat& rotation);

  /// World pose of the centre of mass.
  glm::vec3 worldCenterOfMass() const;

  /// The Bullet body, or null while the component is not enabled in a physics world.
  btRigidBody* bullet() const { return body_.get(); }
  PhysicsWorld* world() const { return world_; }
  /// The colliders in compound order (after the last rebuild); a collider removed since
  /// leaves a null slot until the next physics step.
  const std::vector<Collider*>& colliders() const { return colliders_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  void ApplyMassProperties();
  void ApplyFlags();

  PhysicsWorld* world_ = nullptr;
  float mass_ = 1.0F;
  glm::vec3 centerOfMass_{0.0F};
  bool kinematic_ = false;
  float drag_ = 0.0F;
  float angularDrag_ = 0.05F;
  bool useGravity_ = true;
  bool neverSleep_ = false;
  bool distant_ = false;
  int layer_ = layers::kDynamic;
  glm::vec3 angularFactor_{1.0F};

  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;
  std::vector<std::unique_ptr<btCollisionShape>> childShapes_;
  std::vector<Collider*> colliders_;
  std::unique_ptr<PhysicsTag> tag_;
  bool shapeDirty_ = true;
  bool inWorld_ = false;
  // The pose last written to the object; a different pose means the game moved it.
  glm::vec3 writtenPosition_{0.0F};
  glm::quat writtenRotation_{1.0F, 0.0F, 0.0F, 0.0F};
  // The pose at the start of the last step: drawing runs from it to the written pose.
  glm::vec3 stepStartPosition_{0.0F};
  glm::quat stepStartRotation_{1.0F, 0.0F, 0.0F, 0.0F};
  glm::vec3 preStepVelocity_{0.0F};
  glm::vec3 preStepCom_{0.0F};
  glm::quat preStepRotation_{1.0F, 0.0F, 0.0F, 0.0F};
  float ccdRadius_ = 0.0F;
  std::size_t slot_ = SIZE_MAX;
  // Riding (see SetSettlesOn). On a rider: its carrier's component id, its centre of mass
  // in the carrier's frame from the carrier's centre of mass, and what holds it there.
  std::uint64_t settlesOnId_ = 0;
  bool riding_ = false;
  Rigidbody* carrier_ = nullptr;  // while riding
  int rideIndex_ = -1;            // scratch of the settling check
  glm::vec3 rideOffset_{0.0F};
  glm::quat rideRotation_{1.0F, 0.0F, 0.0F, 0.0F};  // in the carrier's frame, while settling
  RideHold hold_;
  // On a carrier: what its riders add to its body, how long its load has lain still
  // (steps), and the riders' bounds in its frame.
  float carriedMass_ = 0.0F;
  glm::vec3 carriedInertia_{0.0F};
  // The riders' share of the drag: Σ mass × drag (kg/s), and per axis of the carrier's frame
  // Σ inertia × drag (kg m²/s), so the body slows as the loose load would have.
  float carriedDrag_ = 0.0F;
  glm::vec3 carriedAngularDrag_{0.0F};
  // The carrier's acceleration over the previous step (m/s²): the load's inertia acts at
  // its own place, not at the carrier's centre of mass.
  glm::vec3 lastAccel_{0.0F};
  int settledSteps_ = 0;
  // While its load rides: the steps in a row the deck has pushed it hard (physics_riding.cpp).
  int pushedSteps_ = 0;
  // The carrier's velocities after the previous step (its load was carried at them).
  glm::vec3 lastVelocity_{0.0F};
  glm::vec3 lastAngular_{0.0F};
  bool hasLast_ = false;
  glm::vec3 rideBoundsLo_{0.0F};
  glm::vec3 rideBoundsHi_{0.0F};
};

}  // namespace bv
