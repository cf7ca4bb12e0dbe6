#pragma once

#include <memory>

#include <LinearMath/btTransform.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

class btTypedConstraint;
class btRigidBody;
class btGeneric6DofSpring2Constraint;

namespace bv {

class PhysicsWorld;
class Rigidbody;

/// A constraint between the Rigidbody on this object and the one on `connectedBody`
/// (fixed to the world when empty). It is made once both bodies take part in the
/// simulation and removed when the joint is disabled or destroyed; the joint frames are
/// fixed from the poses at the moment it is first made.
class Joint : public Component {
 public:
  Joint();
  ~Joint() override;

  /// The object that carries the other Rigidbody.
  ObjectRef connectedBody;
  /// The joint's point in this object's frame (metres).
  glm::vec3 anchor{0.0F};
  /// The joint's main axis in this object's frame (the hinge axis; the yaw axis of a
  /// configurable joint).
  glm::vec3 axis{0.0F, 1.0F, 0.0F};
  /// Whether the two connected bodies collide with each other.
  bool enableCollision = false;
  /// Solver iterations for this joint (a trailer hitch needs more than the world's 10).
  int solverIterations = 20;

  /// True while the Bullet constraint exists.
  bool connected() const { return constraint_ != nullptr; }
  btTypedConstraint* bullet() const { return constraint_.get(); }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// Makes the constraint from frames in each body's centre-of-mass space. In those frames
  /// the joint's `axis` is the frame's X axis.
  virtual std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody* b,
                                                  const btTransform& frameA,
                                                  const btTransform& frameB) = 0;
  /// Limits changed while connected.
  virtual void ApplyLimits() {}

 private:
  friend class PhysicsWorld;

  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btTypedConstraint> constraint_;
  Rigidbody* bodyA_ = nullptr;
  Rigidbody* bodyB_ = nullptr;
  bool framesKnown_ = false;
  btTransform frameA_;
  btTransform frameB_;
};

/// A hinge about `axis` through `anchor`, with optional limits (degrees).
class HingeJoint : public Joint {
  BV_COMPONENT(HingeJoint)
 public:
  bool useLimits = false;
  float minAngle = -45.0F;
  float maxAngle = 45.0F;

  /// Current hinge angle in degrees (0 when not connected).
  float angle() const;

 protected:
  std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                          const btTransform& frameB) override;
};

/// Six degrees of freedom with the linear ones locked (or sprung) and each angular one
/// limited to ± its limit in degrees: the trailer hitch. The yaw limit (about `axis`, the
/// object's Y by default) may be changed while running and takes effect at once.
/// A negative limit leaves that axis free; 0 locks it.
class ConfigurableJoint : public Joint {
  BV_COMPONENT(ConfigurableJoint)
 public:
  float angularXLimit = 15.0F;  // pitch
  float angularZLimit = 5.0F;   // roll
  /// Linear spring stiffness (N/m) and damping; 0 stiffness locks the linear axes.
  float linearSpring = 0.0F;
  float linearDamping = 0.0F;

  float angularYLimit() const { return angularYLimit_; }
  /// Clamped to 0 .. 179 degrees; non-finite values are refused (logged).
  void SetAngularYLimit(float degrees);
  /// Yaw of the connected body relative to this one about the joint axis, degrees.
  float yawAngle() const;

 protected:
  std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                          const btTransform& frameB) override;
  void ApplyLimits() override;

 private:
  float angularYLimit_ = 60.0F;
};

}  // namespace bv
