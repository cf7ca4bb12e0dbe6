/*
 * Keeps the settings of one simulated body and hands them to Bullet while a Bullet body exists.
 * Setters store their value first, so settings made without a body wait in the fields. Mass and
 * flags are pushed straight into the body, while a new layer, kinematic state or centre of mass
 * goes through the PhysicsWorld. Velocity, force and teleport calls wake a riding body before they
 * touch it, because a rider is out of the simulation; reads on a rider are answered from its
 * carrier or its object.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_math.h"
#include "platform/physics/physics_tag.h"
#include "platform/physics/physics_world.h"

namespace bv {

using physics::IsFinite;
using physics::ToBt;
using physics::ToGlm;

namespace {

// Returns true so that callers can chain it after a failed finiteness test: the short circuit logs
// bad values alone, and the same condition then leaves the setter.
bool Refuse(const Rigidbody& body, const char* what) {
  LogWarning("physics", std::string("non-finite ") + what + " for the body of '" +
                            body.gameObject().name() + "' refused");
  return true;
}

}  // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
  if (auto* world = engine().GetService<PhysicsWorld>()) {
    world->AddBody(*this);
  } else {
    LogWarning("physics", "rigid body on '" + gameObject().name() + "' without a physics world");
  }
}

void Rigidbody::OnDisable() {
  if (world_ != nullptr) {
    world_->RemoveBody(*this);
  }
}

void Rigidbody::SetMass(float kilograms) {
  if (!IsFinite(kilograms) && Refuse(*this, "mass")) {
    return;
  }
  if (riding_ && world_ != nullptr) {
    world_->WakeRiders(*this);  // its carrier bears the old mass
  }
  // Bullet takes zero mass to mean an immovable body, so 0 or a negative mass becomes 0.001 kg and
  // the body stays dynamic.
  mass_ = std::clamp(kilograms, 0.001F, 1e7F);
  ApplyMassProperties();
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
  if (!IsFinite(local) && Refuse(*this, "centre of mass")) {
    return;
  }
  centerOfMass_ = local;
  if (world_ != nullptr) {
    // Bullet puts a body's origin at its centre of mass, so a new centre changes where the
    // colliders sit in the compound.
    world_->MarkShapeDirty(*this);
  }
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic_ == kinematic) {
    return;
  }
  kinematic_ = kinematic;
  if (world_ != nullptr && body_ != nullptr) {
    world_->RefreshBody(*this);
  }
}

void Rigidbody::SetDrag(float perSecond) {
  if (!IsFinite(perSecond) && Refuse(*this, "drag")) {
    return;
  }
  drag_ = std::clamp(perSecond, 0.0F, 1000.0F);
}

void Rigidbody::SetAngularDrag(float perSecond) {
  if (!IsFinite(perSecond) && Refuse(*this, "angular drag")) {
    return;
  }
  angularDrag_ = std::clamp(perSecond, 0.0F, 1000.0F);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  ApplyFlags();
}

void Rigidbody::SetLayer(int group) {
  if (layer_ == group) {
    return;
  }
  layer_ = group;
  if (world_ != nullptr && body_ != nullptr) {
    world_->RefreshBody(*this);
  }
}

void Rigidbody::SetAngularFactor(const glm::vec3& factor) {
  if (!IsFinite(factor) && Refuse(*this, "angular factor")) {
    return;
  }
  // A factor of (2, -1, 0.5) is stored as (1, 0, 0.5).
  angularFactor_ = glm::clamp(factor, glm::vec3(0.0F), glm::vec3(1.0F));
  if (body_ != nullptr) {
    body_->setAngularFactor(ToBt(angularFactor_));
  }
}

void Rigidbody::SetNeverSleep(bool on) {
  neverSleep_ = on;
  ApplyFlags();
}

void Rigidbody::SetSettlesOn(const Rigidbody* carrier) {
  // Wakes the body while it still belongs to the old carrier, before the id below changes.
  if (riding_ && world_ != nullptr) {
    world_->WakeRiders(*this);
  }
  // The carrier is kept by id, not by pointer; null or the body itself gives 0, which means it
  // settles on nothing.
  settlesOnId_ = carrier != nullptr && carrier != this ? carrier->id() : 0;
  if (world_ != nullptr) {
    world_->UpdateSettler(*this);
  }
}

void Rigidbody::SetDistant(bool on) {
  const bool changed = on != distant_;
  distant_ = on;
  if (body_ != nullptr) {
    // Read by the world's contact filter, which sees only Bullet's objects.
    body_->setUserIndex2(on ? physics::detail::kDistantMark : -1);
    // The mark is rewritten on each call, but the world hears of it only when the state really
    // flips.
    if (changed && world_ != nullptr) {
      world_->UpdateDistance(*this);
    }
  }
}

glm::vec3 Rigidbody::velocity() const {
  // A rider moves as a point of its carrier: on a deck turning at 1 rad/s, a piece 2 m from the
  // axis gets 2 m/s on top of the carrier's own velocity.
  if (riding_ && carrier_ != nullptr) {
    return carrier_->PointVelocity(worldCenterOfMass());
  }
  return body_ != nullptr ? ToGlm(body_->getLinearVelocity()) : glm::vec3(0.0F);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!IsFinite(v) && Refuse(*this, "velocity")) {
    return;
  }
  // Waking comes first, since it gives the body the deck's velocity, which the value set below
  // must replace.
  if (riding_ && world_ != nullptr) {
    world_->WakeRiders(*this);
  }
  if (body_ != nullptr && !kinematic_) {
    body_->setLinearVelocity(ToBt(v));
    // Setting zero does not rouse a sleeping body; any other velocity must, or Bullet would not
    // move it.
    if (glm::dot(v, v) > 0.0F) {
      body_->activate(true);
    }
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (riding_ && carrier_ != nullptr) {
    return carrier_->angularVelocity();
  }
  return body_ != nullptr ? ToGlm(body_->getAngularVelocity()) : glm::vec3(0.0F);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!IsFinite(w) && Refuse(*this, "angular velocity")) {
    return;
  }
  if (riding_ && world_ != nullptr) {
    world_->WakeRiders(*this);
  }
  if (body_ != nullptr && !kinematic_) {
    body_->setAngularVelocity(ToBt(w));
    if (glm::dot(w, w) > 0.0F) {
      body_->activate(true);
    }
  }
}

glm::vec3 Rigidbody::PointVelocity(const glm::vec3& worldPoint) const {
  if (riding_ && carrier_ != nullptr) {
    return carrier_->PointVelocity(worldPoint);
  }
  if (body_ == nullptr) {
    return glm::vec3(0.0F);
  }
  // Despite its name, Bullet's call takes an offset from the centre of mass in world axes and
  // returns linear velocity plus angular velocity × offset.
  const btVector3 rel = ToBt(worldPoint) - body_->getCenterOfMassPosition();
  return ToGlm(body_->getVelocityInLocalPoint(rel));
}

void Rigidbody::AddForce(const glm::vec3& f) {
  if (!IsFinite(f) && Refuse(*this, "force")) {
    return;
  }
  if (riding_ && world_ != nullptr) {
    world_->WakeRiders(*this);
  }
  if (body_ != nullptr && !kinematic_) {
    body_->applyCentralForce(ToBt(f));
    // A sleeping body is not integrated, so the force would have no effect without this.
    body_->activate(true);
  }
}

void Rigidbody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint) {
  if ((!IsFinite(f) || !IsFinite(worldPoint)) && Refuse(*this, "force")) {
    return;
  }
  if (riding_ && world_ != nullptr) {
    world_->WakeRiders(*this);
  }
  if (body_ != nullptr && !kinematic_) {
    // The offset from the centre of mass is the lever arm: 100 N at right angles to a 2 m offset
    // adds a torque of 200 N m.
    body_->applyForce(ToBt(f), ToBt(worldPoint) - body_->getCenterOfMassPosition());
    body_->activate(true);
  }
}

void Rigidbody::AddImpulse(const glm::vec3& j) {
  if (!IsFinite(j) && Refuse(*this, "impulse")) {
    return;
  }
  if (riding_ && world_ != nullptr) {
    world_->WakeRiders(*this);
  }
  if (body_ != nullptr && !kinematic_) {
    // An impulse changes the velocity at once by impulse over mass: 10 N s on a 2 kg body adds 5
    // m/s.
    body_->applyCentralImpulse(ToBt(j));
    body_->activate(true);
  }
}

void Rigidbody::Teleport(const glm::vec3& position, const glm::quat& rotation) {
  if ((!IsFinite(position) || !IsFinite(rotation)) && Refuse(*this, "pose")) {
    return;
  }
  if (riding_ && world_ != nullptr) {
    world_->WakeRiders(*this);
  }
  const glm::quat q = physics::SafeRotation(rotation);
  gameObject().SetWorldPosition(position);
  gameObject().SetWorldRotation(q);
  // Recording the pose as already written keeps the world from taking the teleport for a move by
  // the game, and an equal step start leaves no path to draw between.
  writtenPosition_ = position;
  writtenRotation_ = q;
  stepStartPosition_ = position;
  stepStartRotation_ = q;
  gameObject().ClearDrawnPose();
  if (body_ != nullptr) {
    // The body's origin is the centre of mass, not the object's origin: with a centre of (0, -0.5,
    // 0) and no rotation, the body sits 0.5 m below the object.
    const btTransform t = ToBt(position + q * centerOfMass_, q);
    body_->setWorldTransform(t);
    body_->setInterpolationWorldTransform(t);
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->clearForces();
    if (inWorld_ && world_ != nullptr) {
      // Refreshes the broadphase box now, so that it does not stay at the old place until the next
      // step.
      world_->bullet().updateSingleAabb(body_.get());
    }
    body_->activate(true);
  }
  if (carriedMass_ > 0.0F && world_ != nullptr) {
    world_->WakeRiders(*this);  // the load comes along to the new place, at rest
  }
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  // A rider's Bullet body is not stepped and its pose may be old, so the centre is worked out from
  // the object, which the carrier moves.
  if (body_ != nullptr && !riding_) {
    return ToGlm(body_->getCenterOfMassPosition());
  }
  return gameObject().WorldPosition() + gameObject().WorldRotation() * centerOfMass_;
}

void Rigidbody::ApplyMassProperties() {
  if (body_ == nullptr || compound_ == nullptr) {
    return;
  }
  if (kinematic_) {
    // Zero mass gives infinite inertia in Bullet, so contacts cannot push the body.
    body_->setMassProps(0.0F, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    if (compound_->getNumChildShapes() > 0) {
      compound_->calculateLocalInertia(mass_, inertia);
    } else {
      // A compound without children has no extent to compute from, so this uses the inertia of a
      // solid 1 m cube, mass / 6: 6 kg gives 1 kg m² per axis.
      inertia = btVector3(1, 1, 1) * (mass_ / 6.0F);
    }
    // The load riding on it is part of it.
    body_->setMassProps(mass_ + carriedMass_, inertia + ToBt(carriedInertia_));
  }
  // Bullet caches the inverse inertia in world axes, which would otherwise keep the old mass
  // properties.
  body_->updateInertiaTensor();
  // Runs after the mass is set, because setGravity stores a force computed from the current mass.
  ApplyFlags();
}

void Rigidbody::ApplyFlags() {
  if (body_ == nullptr) {
    return;
  }
  int flags = body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (kinematic_) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  body_->setCollisionFlags(flags);
  if (useGravity_ && !kinematic_) {
    body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    if (world_ != nullptr) {
      body_->setGravity(world_->bullet().getGravity());
    }
  } else {
    // With this flag Bullet leaves the body out when it hands out the world's gravity, so the zero
    // below lasts.
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0, 0, 0));
  }
  if (neverSleep_ && !kinematic_) {
    body_->forceActivationState(DISABLE_DEACTIVATION);
  } else if (body_->getActivationState() == DISABLE_DEACTIVATION) {
    // The plain setActivationState does not replace DISABLE_DEACTIVATION, so the state has to be
    // forced for the body to be able to sleep again.
    body_->forceActivationState(ACTIVE_TAG);
  }
  if (kinematic_) {
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
  }
}

}  // namespace bv
