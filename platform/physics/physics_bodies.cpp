// Bodies, colliders and joints joining and leaving the world.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/loose_bounds.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_math.h"
#include "platform/physics/physics_tag.h"
#include "platform/physics/rigidbody.h"

namespace bv {

using physics::IsFinite;
using physics::ToBt;
using physics::detail::EraseValue;
using physics::detail::MaskFor;
using physics::detail::Relative;

// ---------------------------------------------------------------------------------------
// Registration.

Rigidbody* PhysicsWorld::ResolveOwner(const Collider& collider) const {
  for (const GameObject* o = &collider.gameObject(); o != nullptr; o = o->parent()) {
    for (Rigidbody* rb : o->GetComponents<Rigidbody>()) {
      if (rb->world_ == this && rb->body_ != nullptr) {
        return rb;
      }
    }
  }
  return nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& b) {
  if (b.world_ == this) {
    return;
  }
  b.world_ = this;
  b.compound_ = std::make_unique<btCompoundShape>();
  b.tag_ = std::make_unique<PhysicsTag>();
  b.tag_->body = &b;
  btRigidBody::btRigidBodyConstructionInfo info(b.kinematic_ ? 0.0F : b.mass_, nullptr,
                                                b.compound_.get());
  info.m_linearDamping = 0.0F;  // drag is applied per step in the game's terms
  info.m_angularDamping = 0.0F;
  b.body_ = std::make_unique<btRigidBody>(info);
  b.body_->setUserPointer(b.tag_.get());
  b.SetDistant(b.distant_);
  b.body_->setAngularFactor(ToBt(b.angularFactor_));
  GameObject& o = b.gameObject();
  b.writtenPosition_ = physics::Finite(o.WorldPosition());
  b.writtenRotation_ = physics::SafeRotation(o.WorldRotation());
  // Whatever the object did before it had a body, it is not drawn sliding from there.
  b.stepStartPosition_ = b.writtenPosition_;
  b.stepStartRotation_ = b.writtenRotation_;
  o.ClearDrawnPose();
  const btTransform t =
      ToBt(b.writtenPosition_ + b.writtenRotation_ * b.centerOfMass_, b.writtenRotation_);
  b.body_->setWorldTransform(t);
  b.body_->setInterpolationWorldTransform(t);
  b.slot_ = bodies_.size();
  bodies_.push_back(&b);
  Reattach(o, nullptr);
  MarkShapeDirty(b);
  UpdateSettler(b);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
  if (b.world_ != this) {
    return;
  }
  // Whatever rides on it, or with it, is simulated again before it leaves.
  WakeRiders(b);
  EraseValue(settlers_, &b);
  b.hasLast_ = false;
  b.settledSteps_ = 0;
  for (Joint* j : joints_) {
    if ((j->bodyA_ == &b || j->bodyB_ == &b) && j->constraint_) {
      world_->removeConstraint(j->constraint_.get());
      j->constraint_.reset();
      j->bodyA_ = nullptr;
      j->bodyB_ = nullptr;
    }
  }
  if (b.inWorld_) {
    world_->removeRigidBody(b.body_.get());
    b.inWorld_ = false;
  }
  EraseValue(bodies_, &b);
  EraseValue(dirtyBodies_, &b);
  b.gameObject().ClearDrawnPose();
  for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
    it = it->second.bId == b.id() ? triggerPairs_.erase(it) : std::next(it);
  }
  b.body_.reset();
  b.childShapes_.clear();
  b.compound_.reset();
  b.world_ = nullptr;
  std::vector<Collider*> former = b.colliders_;
  b.colliders_.clear();
  for (Collider* c : former) {
    if (c != nullptr) {  // a collider removed since the last rebuild leaves an empty slot
      c->owner_ = nullptr;
    }
  }
  Reattach(b.gameObject(), &b);
}

void PhysicsWorld::Reattach(GameObject& root, Rigidbody* leaving) {
  std::vector<Collider*> colliders;
  root.GetComponentsInChildren<Collider>(colliders, true);
  for (Collider* c : colliders) {
    if (!c->registered_ || c->world_ != this || c->isTrigger) {
      continue;
    }
    Rigidbody* owner = ResolveOwner(*c);
    if (owner == leaving) {
      owner = nullptr;
    }
    if (owner != nullptr && c->concave()) {
      owner = nullptr;  // refused when added; stays static
    }
    const bool wasStatic = c->object_ != nullptr;
    if (owner == c->owner_ && (owner != nullptr || wasStatic)) {
      continue;
    }
    if (c->owner_ != nullptr && c->owner_ != leaving) {
      MarkShapeDirty(*c->owner_);
    }
    if (wasStatic) {
      DetachStatic(*c);
    }
    c->owner_ = owner;
    if (owner != nullptr) {
      MarkShapeDirty(*owner);
    } else {
      AttachStatic(*c);
    }
  }
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.registered_) {
    return;
  }
  c.world_ = this;
  c.registered_ = true;
  if (c.isTrigger) {
    c.owner_ = ResolveOwner(c);
    AttachStatic(c);
    return;
  }
  Rigidbody* owner = ResolveOwner(c);
  if (owner != nullptr && c.concave()) {
    LogError("physics", "concave collider on '" + c.gameObject().name() +
                            "' cannot move with a body; it stays static");
    owner = nullptr;
  }
  c.owner_ = owner;
  if (owner != nullptr) {
    MarkShapeDirty(*owner);
  } else {
    AttachStatic(c);
  }
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (!c.registered_) {
    return;
  }
  c.registered_ = false;
  if (c.object_ != nullptr) {
    DetachStatic(c);
  }
  if (c.owner_ != nullptr && !c.isTrigger) {
    MarkShapeDirty(*c.owner_);
    // Until the rebuild the compound still has the shape; its slot names no collider.
    for (Collider*& slot : c.owner_->colliders_) {
      if (slot == &c) {
        slot = nullptr;
      }
    }
  }
  if (c.isTrigger) {
    for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
      it = it->second.aId == c.id() ? triggerPairs_.erase(it) : std::next(it);
    }
  }
  c.owner_ = nullptr;
  c.world_ = nullptr;
}

void PhysicsWorld::MarkColliderChanged(Collider& c) {
  if (!c.registered_) {
    return;
  }
  if (c.object_ != nullptr) {
    DetachStatic(c);
    AttachStatic(c);
  } else if (c.owner_ != nullptr) {
    MarkShapeDirty(*c.owner_);
  }
}

void PhysicsWorld::AttachStatic(Collider& c) {
  c.shape_ = c.CreateShape();
  if (!c.shape_) {
    return;
  }
  c.tag_ = std::make_unique<PhysicsTag>();
  c.tag_->collider = &c;
  c.object_ = std::make_unique<btCollisionObject>();
  c.object_->setCollisionShape(c.shape_.get());
  c.object_->setUserPointer(c.tag_.get());
  c.object_->setFriction(physics::Finite(c.friction, 0.8F));
  c.object_->setRestitution(physics::Finite(c.restitution));
  const GameObject& o = c.gameObject();
  c.lastPosition_ = physics::Finite(o.WorldPosition());
  c.lastEuler_ = glm::vec3(0.0F);
  c.chain_.clear();
  const glm::quat q = physics::SafeRotation(o.WorldRotation());
  c.object_->setWorldTransform(
      ToBt(c.lastPosition_ + q * (physics::Finite(c.center) + c.ShapeOffset()), q));
  int group = layers::kStatic;
  int mask = MaskFor(layers::kStatic);
  if (c.isTrigger) {
    c.object_->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_STATIC_OBJECT);
    // Triggers stay awake so that sleeping kinematic bodies (parked traffic) inside a
    // moving volume are still seen.
    c.object_->forceActivationState(DISABLE_DEACTIVATION);
    group = layers::kTrigger;
    mask = c.triggerDetects != 0 ? c.triggerDetects : layers::kTriggerDetects;
    c.slot_ = triggers_.size();
    triggers_.push_back(&c);
  } else {
    c.object_->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Static geometry sleeps: pairs with sleeping bodies (parked traffic) cost nothing.
    c.object_->forceActivationState(ISLAND_SLEEPING);
    statics_.push_back(&c);
  }
  world_->addCollisionObject(c.object_.get(), group, mask);
  c.lastEuler_ = glm::vec3(q.x, q.y, q.z);
}

void PhysicsWorld::DetachStatic(Collider& c) {
  if (c.object_ != nullptr) {
    world_->removeCollisionObject(c.object_.get());
  }
  EraseValue(c.isTrigger ? triggers_ : statics_, &c);
  c.object_.reset();
  c.shape_.reset();
  c.tag_.reset();
}

void PhysicsWorld::UpdateDistance(Rigidbody& b) {
  if (b.body_ == nullptr || !b.inWorld_ || b.body_->getBroadphaseHandle() == nullptr) {
    return;
  }
  b.body_->getBroadphaseHandle()->m_collisionFilterMask = MaskFor(b.layer_, b.distant_);
  if (!b.distant_) {
    // Near again: it meets the static solids round it from this step on, not once it has
    // left its loose bounds.
    physics::detail::TightenBounds(*world_, *b.body_);
  }
}

void PhysicsWorld::MarkShapeDirty(Rigidbody& b) {
  b.shapeDirty_ = true;
  if (std::find(dirtyBodies_.begin(), dirtyBodies_.end(), &b) == dirtyBodies_.end()) {
    dirtyBodies_.push_back(&b);
  }
}

void PhysicsWorld::RefreshBody(Rigidbody& b) {
  if (b.body_ == nullptr) {
    return;
  }
  WakeRiders(b);  // a change of kind or group: simulated again, riders and carriers alike
  b.ApplyMassProperties();
  if (b.inWorld_) {
    // Bullet sorts bodies into static and moving when they are added (a kinematic body has
    // no mass and counts as static), so a change of kind means leaving and coming back.
    std::vector<Joint*> held;
    for (Joint* j : joints_) {
      if ((j->bodyA_ == &b || j->bodyB_ == &b) && j->constraint_) {
        world_->removeConstraint(j->constraint_.get());
        held.push_back(j);
      }
    }
    world_->removeRigidBody(b.body_.get());
    world_->addRigidBody(b.body_.get(), b.layer_, MaskFor(b.layer_, b.distant_));
    b.ApplyFlags();
    for (Joint* j : held) {
      world_->addConstraint(j->constraint_.get(), !j->enableCollision);
    }
  }
  b.body_->activate(true);
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
  b.shapeDirty_ = false;
  if (b.body_ == nullptr) {
    return;
  }
  // A new compound replaces the old one; Bullet keeps pointers into children while the
  // body is in the world, so the body leaves and returns around the swap.
  const bool wasIn = b.inWorld_;
  std::vector<std::pair<Joint*, bool>> touched;
  if (wasIn) {
    for (Joint* j : joints_) {
      if ((j->bodyA_ == &b || j->bodyB_ == &b) && j->constraint_) {
        world_->removeConstraint(j->constraint_.get());
        touched.emplace_back(j, !j->enableCollision);
      }
    }
    world_->removeRigidBody(b.body_.get());
    b.inWorld_ = false;
  }
  auto compound = std::make_unique<btCompoundShape>();
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<Collider*> colliders;
  std::vector<Collider*> all;
  b.gameObject().GetComponentsInChildren<Collider>(all, false);
  float minExtent = 1e9F;
  // The largest sphere round the centre of mass that lies inside one of the shapes.
  float inner = 0.0F;
  float friction = 0.0F;
  for (Collider* c : all) {
    if (!c->registered_ || c->isTrigger || c->owner_ != &b) {
      continue;
    }
    auto shape = c->CreateShape();
    if (!shape) {
      continue;
    }
    btTransform local = Relative(b.gameObject(), c->gameObject());
    local.setOrigin(local.getOrigin() +
                    local.getBasis() * ToBt(physics::Finite(c->center) + c->ShapeOffset()) -
                    ToBt(b.centerOfMass_));
    if (!IsFinite(local)) {
      LogWarning("physics", "collider on '" + c->gameObject().name() +
                                "' has a non-finite pose; left out of its body");
      continue;
    }
    compound->addChildShape(local, shape.get());
    btVector3 lo;
    btVector3 hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5F;
    minExtent = std::min({minExtent, half.x(), half.y(), half.z()});
    const btVector3 com = local.inverse() * btVector3(0, 0, 0);
    const btVector3 below = com - lo;
    const btVector3 above = hi - com;
    inner = std::max(inner,
                     std::min({below.x(), below.y(), below.z(), above.x(), above.y(), above.z()}));
    friction = std::max(friction, physics::Finite(c->friction, 0.8F));
    shapes.push_back(std::move(shape));
    colliders.push_back(c);
  }
  b.body_->setCollisionShape(compound.get());
  b.compound_ = std::move(compound);
  b.childShapes_ = std::move(shapes);
  b.colliders_ = std::move(colliders);
  b.body_->setFriction(b.colliders_.empty() ? 0.8F : friction);
  b.ApplyMassProperties();
  // Fast bodies sweep a sphere between steps so they cannot pass through thin walls. The
  // sphere stays inside the body: one reaching out below a shape that rides high over its
  // centre of mass (traffic at its ride height) would catch on a kerb the shape clears.
  if (!b.colliders_.empty() && minExtent < 1e8F) {
    b.ccdRadius_ = std::max(0.02F, std::min(minExtent, inner) * 0.8F);
    b.body_->setCcdMotionThreshold(std::max(0.01F, minExtent * 0.5F));
    b.body_->setCcdSweptSphereRadius(b.ccdRadius_);
  }
  world_->addRigidBody(b.body_.get(), b.layer_, MaskFor(b.layer_, b.distant_));
  b.inWorld_ = true;
  b.ApplyFlags();
  for (auto& [j, noCollide] : touched) {
    world_->addConstraint(j->constraint_.get(), noCollide);
  }
}

void PhysicsWorld::AddJoint(Joint& joint) {
  joint.world_ = this;
  if (std::find(joints_.begin(), joints_.end(), &joint) == joints_.end()) {
    joints_.push_back(&joint);
  }
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
  if (joint.constraint_) {
    world_->removeConstraint(joint.constraint_.get());
    joint.constraint_.reset();
  }
  joint.bodyA_ = nullptr;
  joint.bodyB_ = nullptr;
  joint.world_ = nullptr;
  EraseValue(joints_, &joint);
}

void PhysicsWorld::UpdateJoints() {
  for (Joint* j : joints_) {
    if (j->constraint_) {
      continue;
    }
    Rigidbody* a = j->gameObject().GetComponent<Rigidbody>();
    if (a == nullptr || !a->inWorld_) {
      continue;
    }
    Rigidbody* b = nullptr;
    if (GameObject* other = j->connectedBody.get()) {
      b = other->GetComponent<Rigidbody>();
      if (b == nullptr || !b->inWorld_ || b == a) {
        continue;
      }
    }
    if (!j->framesKnown_) {
      const glm::vec3 axis = glm::length(j->axis) > 1e-4F && IsFinite(j->axis)
                                 ? glm::normalize(j->axis)
                                 : glm::vec3(0, 1, 0);
      // The joint frame's X axis is the joint axis.
      const glm::quat toAxis(glm::vec3(1, 0, 0), axis);
      const GameObject& oa = a->gameObject();
      const btTransform world =
          ToBt(oa.WorldPosition() + oa.WorldRotation() * physics::Finite(j->anchor),
               oa.WorldRotation() * toAxis);
      j->frameA_ = a->body_->getWorldTransform().inverse() * world;
      j->frameB_ = b != nullptr ? b->body_->getWorldTransform().inverse() * world : world;
      j->framesKnown_ = true;
    }
    j->constraint_ =
        j->Make(*a->body_, b != nullptr ? b->body_.get() : nullptr, j->frameA_, j->frameB_);
    if (!j->constraint_) {
      continue;
    }
    j->constraint_->setOverrideNumSolverIterations(std::clamp(j->solverIterations, 1, 200));
    j->bodyA_ = a;
    j->bodyB_ = b;
    world_->addConstraint(j->constraint_.get(), !j->enableCollision);
    a->body_->activate(true);
    if (b != nullptr) {
      b->body_->activate(true);
    }
  }
}

}  // namespace bv
