/*
 * Builds the Bullet constraints behind the joint components and reads or changes them while they
 * run. Enabling a joint only registers it; the physics world calls Make once the bodies it needs
 * are simulated, and keeps the result where bullet() finds it. Angle getters and limit changes
 * work on that live constraint, so each has to cope with it being null.
 */
#include "platform/physics/joints.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <btBulletDynamicsCommon.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_math.h"
#include "platform/physics/physics_world.h"

namespace bv {

namespace {

constexpr float kDegToRad = 3.14159265358979F / 180.0F;

/// The Bullet frames put the joint axis on X; a hinge turns about Z.
btTransform XToZ(const btTransform& frame) {
  // The quarter turn is applied in the frame's own space: the new Z lies along the old X but
  // points the opposite way, which matters for the sign of hinge angles.
  const btQuaternion yToZ(btVector3(0, 1, 0), -3.14159265358979F / 2.0F);  // X -> Z
  return btTransform(frame.getRotation() * yToZ, frame.getOrigin());
}

void SetAngular(btGeneric6DofSpring2Constraint& c, int axis, float degrees) {
  if (degrees < 0.0F) {
    c.setLimit(3 + axis, 1.0F, -1.0F);  // lower above upper: free
    return;
  }
  // The cap keeps the range short of the half turn where the angle wraps; 60 degrees becomes about
  // -1.047 to 1.047 rad.
  const float r = std::min(degrees, 179.0F) * kDegToRad;
  c.setLimit(3 + axis, -r, r);
}

}  // namespace

Joint::Joint() = default;
// Defined here because destroying constraint_ needs the full Bullet type, which the header only
// declares.
Joint::~Joint() = default;

void Joint::OnEnable() {
  if (auto* world = engine().GetService<PhysicsWorld>()) {
    world->AddJoint(*this);
  } else {
    LogWarning("physics", "joint on '" + gameObject().name() + "' without a physics world");
  }
}

void Joint::OnDisable() {
  // AddJoint sets world_ and RemoveJoint clears it, so disabling an unregistered joint does
  // nothing.
  if (world_ != nullptr) {
    world_->RemoveJoint(*this);
  }
}

std::unique_ptr<btTypedConstraint> HingeJoint::Make(btRigidBody& a, btRigidBody* b,
                                                    const btTransform& frameA,
                                                    const btTransform& frameB) {
  std::unique_ptr<btHingeConstraint> hinge;
  if (b != nullptr) {
    hinge = std::make_unique<btHingeConstraint>(a, *b, XToZ(frameA), XToZ(frameB));
  } else {
    hinge = std::make_unique<btHingeConstraint>(a, XToZ(frameA));
  }
  // Without finite limits the hinge turns freely. Swapped values are accepted: 45 and -45 give -45
  // to 45.
  if (useLimits && physics::IsFinite(minAngle) && physics::IsFinite(maxAngle)) {
    hinge->setLimit(std::min(minAngle, maxAngle) * kDegToRad,
                    std::max(minAngle, maxAngle) * kDegToRad);
  }
  return hinge;
}

float HingeJoint::angle() const {
  auto* hinge = dynamic_cast<btHingeConstraint*>(bullet());
  return hinge != nullptr ? hinge->getHingeAngle() / kDegToRad : 0.0F;
}

std::unique_ptr<btTypedConstraint> ConfigurableJoint::Make(btRigidBody& a, btRigidBody* b,
                                                           const btTransform& frameA,
                                                           const btTransform& frameB) {
  // XYZ order: X (the yaw here) may span ±180°, Y only ±90°, so yaw goes on X.
  std::unique_ptr<btGeneric6DofSpring2Constraint> c;
  if (b != nullptr) {
    c = std::make_unique<btGeneric6DofSpring2Constraint>(a, *b, frameA, frameB, RO_XYZ);
  } else {
    c = std::make_unique<btGeneric6DofSpring2Constraint>(a, frameA, RO_XYZ);
  }
  btGeneric6DofSpring2Constraint& j = *c;
  for (int i = 0; i < 3; ++i) {
    // A spring needs travel to act in, here 0.2 m each way; zero, negative or non-finite stiffness
    // locks the axis.
    if (linearSpring > 0.0F && physics::IsFinite(linearSpring)) {
      j.setLimit(i, -0.2F, 0.2F);
      j.enableSpring(i, true);
      j.setStiffness(i, linearSpring);
      j.setDamping(i, physics::Finite(linearDamping));
    } else {
      j.setLimit(i, 0.0F, 0.0F);
    }
  }
  SetAngular(j, 0, angularYLimit_);
  SetAngular(j, 1, physics::Finite(angularXLimit, 0.0F));
  SetAngular(j, 2, physics::Finite(angularZLimit, 0.0F));
  return c;
}

void ConfigurableJoint::SetAngularYLimit(float degrees) {
  if (!physics::IsFinite(degrees)) {
    LogWarning("physics", "non-finite joint limit refused on '" + gameObject().name() + "'");
    return;
  }
  // Stored before it is applied, so a joint not yet connected picks it up in Make. A negative
  // value becomes 0, which locks yaw.
  angularYLimit_ = std::clamp(degrees, 0.0F, 179.0F);
  ApplyLimits();
}

void ConfigurableJoint::ApplyLimits() {
  auto* c = dynamic_cast<btGeneric6DofSpring2Constraint*>(bullet());
  if (c == nullptr) {
    return;
  }
  SetAngular(*c, 0, angularYLimit_);
  // A sleeping body would not respond to the new limit until something else woke it.
  c->getRigidBodyA().activate(true);
  c->getRigidBodyB().activate(true);
}

float ConfigurableJoint::yawAngle() const {
  auto* c = dynamic_cast<btGeneric6DofSpring2Constraint*>(bullet());
  if (c == nullptr) {
    return 0.0F;
  }
  // getAngle returns a cached value, so it is recomputed from the current poses first.
  c->calculateTransforms();
  return c->getAngle(0) / kDegToRad;
}

}  // namespace bv
