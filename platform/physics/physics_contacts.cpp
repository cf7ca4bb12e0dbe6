// Trigger and collision events judged from the contacts of each physics step.
#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/engine.h"
#include "platform/engine/hook_call.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_math.h"
#include "platform/physics/physics_tag.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bv {

using physics::ToBt;
using physics::ToGlm;

namespace {

std::uint64_t PairKey(std::uint64_t a, std::uint64_t b) {
  return (a << 32U) ^ b;
}

// Triggers count real overlap only; resting solid contacts hover near zero distance, so
// a small margin keeps a resting body from re-entering every step.
constexpr float kTriggerDepth = 0.0F;
constexpr float kTouchDistance = 0.02F;

/// Whether a fast body's sweep passes through a trigger.
struct TriggerSweep : btCollisionWorld::ConvexResultCallback {
  bool met = false;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& /*r*/,
                           bool /*normalInWorld*/) override {
    met = true;
    return 1.0F;
  }
};

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  ClosestRay(const btVector3& from, const btVector3& to, const btCollisionObject* ignore)
      : ClosestRayResultCallback(from, to), ignore_(ignore) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound body Bullet reports the child shape's index here.
    const int index = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    const btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    if (m_collisionObject == r.m_collisionObject) {
      child = index;
    }
    return f;
  }
  int child = -1;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (static_cast<const btCollisionObject*>(proxy->m_clientObject) == ignore_) {
      return false;
    }
    return ClosestRayResultCallback::needsCollision(proxy);
  }
  const btCollisionObject* ignore_;
};

// Slack on the bounds a swept box can reach (m): a cast may report a hit a little before
// the shapes meet.
constexpr btScalar kSweepSlack = 0.05F;

/// The nearest hit of a swept box. Only a hit nearer than the nearest so far is kept, so an
/// object whose bounds the box reaches only at or beyond that fraction of the way is passed
/// over without a cast against each of its parts (traffic looking along a queue meets the
/// car in front and need not cast against those behind it).
struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
  ClosestSweep(const btVector3& from, const btVector3& to, const btVector3& reach,
               const btCollisionObject* ignore)
      : ClosestConvexResultCallback(from, to), reach_(reach), ignore_(ignore) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (static_cast<const btCollisionObject*>(proxy->m_clientObject) == ignore_) {
      return false;
    }
    return ClosestConvexResultCallback::needsCollision(proxy) &&
           EntryFraction(proxy->m_aabbMin, proxy->m_aabbMax) < m_closestHitFraction;
  }
  // How far along the sweep the box's bounds first reach the given ones (2 when never).
  btScalar EntryFraction(const btVector3& boundsLo, const btVector3& boundsHi) const {
    btScalar enter = 0.0F;
    btScalar leave = 1.0F;
    for (int k = 0; k < 3; ++k) {
      const btScalar lo = boundsLo[k] - reach_[k] - kSweepSlack;
      const btScalar hi = boundsHi[k] + reach_[k] + kSweepSlack;
      const btScalar start = m_convexFromWorld[k];
      const btScalar move = m_convexToWorld[k] - start;
      if (btFabs(move) < SIMD_EPSILON) {
        if (start < lo || start > hi) {
          return 2.0F;
        }
        continue;
      }
      const btScalar t0 = (lo - start) / move;
      const btScalar t1 = (hi - start) / move;
      enter = std::max(enter, std::min(t0, t1));
      leave = std::min(leave, std::max(t0, t1));
    }
    return enter <= leave ? enter : 2.0F;
  }
  btVector3 reach_;
  const btCollisionObject* ignore_;
};

/// Bullet's world sweep for a ClosestSweep, object by object in the broadphase's order, with
/// one saving: of a compound body, the parts whose bounds the box reaches only at or beyond
/// the nearest hit so far are not cast against (traffic behind a truck casts against its
/// rear, not against every part ahead of it). Every part that is cast against is cast as
/// Bullet casts it, in the same order and from the same nearest fraction, and a part passed
/// over could not have come nearer, so the hit is the one Bullet's own sweep finds.
class PartwiseSweep : public btBroadphaseRayCallback {
 public:
  PartwiseSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                ClosestSweep& result)
      : shape_(shape), from_(from), to_(to), result_(result) {
    // As Bullet's own sweep sets up its walk through the broadphase.
    const btVector3 way = to.getOrigin() - from.getOrigin();
    const btVector3 dir = way.fuzzyZero() ? btVector3(0, 0, 0) : way.normalized();
    for (int k = 0; k < 3; ++k) {
      m_rayDirectionInverse[k] =
          dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
      m_signs[k] = m_rayDirectionInverse[k] < 0.0 ? 1U : 0U;
    }
    m_lambda_max = dir.dot(way);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result_.m_closestHitFraction == btScalar(0.0F)) {
      return false;
    }
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(object->getBroadphaseHandle())) {
      return true;
    }
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    const auto* compound =
        shape->isCompound() ? static_cast<const btCompoundShape*>(shape) : nullptr;
    if (compound == nullptr || compound->getDynamicAabbTree() == nullptr) {
      btCollisionWorld::objectQuerySingle(&shape_, from_, to_, object, shape, pose, result_, 0.0F);
      return true;
    }
    const btCollisionObjectWrapper wrap(nullptr, shape, object, pose, -1, -1);
    btVector3 lo;
    btVector3 hi;
    btVector3 toLo;
    btVector3 toHi;
    shape_.getAabb(pose.inverse() * from_, lo, hi);
    shape_.getAabb(pose.inverse() * to_, toLo, toHi);
    lo.setMin(toLo);
    hi.setMax(toHi);
    Parts parts(*this, wrap, *compound, pose);
    const btDbvt* tree = compound->getDynamicAabbTree();
    const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(lo, hi);
    tree->collideTV(tree->m_root, bounds, parts);
    return true;
  }

 private:
  // A part's hit handed on to the whole sweep with the part's index, as Bullet does.
  struct PartResult : btCollisionWorld::ConvexResultCallback {
    PartResult(int index, ClosestSweep& sweep) : index_(index), sweep_(sweep) {
      m_closestHitFraction = sweep.m_closestHitFraction;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return sweep_.needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
      btCollisionWorld::LocalShapeInfo info;
      info.m_shapePart = -1;
      info.m_triangleIndex = index_;
      if (r.m_localShapeInfo == nullptr) {
        r.m_localShapeInfo = &info;
      }
      const btScalar f = sweep_.addSingleResult(r, normalInWorld);
      m_closestHitFraction = sweep_.m_closestHitFraction;
      return f;
    }
    int index_;
    ClosestSweep& sweep_;
  };

  struct Parts : btDbvt::ICollide {
    Parts(const PartwiseSweep& sweep, const btCollisionObjectWrapper& wrap,
          const btCompoundShape& compound, const btTransform& pose)
        : sweep_(sweep), wrap_(wrap), compound_(compound), pose_(pose) {}
    void Process(const btDbvtNode* leaf) override {
      const int index = leaf->dataAsInt;
      const btCollisionShape* part = compound_.getChildShape(index);
      const btTransform partPose = pose_ * compound_.getChildTransform(index);
      btVector3 lo;
      btVector3 hi;
      part->getAabb(partPose, lo, hi);
      ClosestSweep& result = sweep_.result_;
      if (result.EntryFraction(lo, hi) >= result.m_closestHitFraction) {
        return;  // reached only where something nearer was hit already
      }
      PartResult partResult(index, result);
      const btCollisionObjectWrapper partWrap(&wrap_, part, wrap_.getCollisionObject(), partPose,
                                              -1, index);
      btCollisionWorld::objectQuerySingleInternal(&sweep_.shape_, sweep_.from_, sweep_.to_,
                                                  &partWrap, partResult, 0.0F);
    }
    const PartwiseSweep& sweep_;
    const btCollisionObjectWrapper& wrap_;
    const btCompoundShape& compound_;
    const btTransform& pose_;
  };

  const btConvexShape& shape_;
  const btTransform& from_;
  const btTransform& to_;
  ClosestSweep& result_;
};

/// The first surface a fast body's centre meets, facing against the motion. The world sweep
/// sees only what stands still (static solids, kinematic bodies); moving bodies are swept
/// one by one in their own frame (see ClampFastBodies).
struct CcdSweep : btCollisionWorld::ClosestConvexResultCallback {
  CcdSweep(const btVector3& from, const btVector3& to, const btCollisionObject* me, bool stillOnly)
      : ClosestConvexResultCallback(from, to),
        me_(me),
        dir_((to - from).normalized()),
        stillOnly_(stillOnly) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == me_ || !other->hasContactResponse() || (stillOnly_ && IsMoving(*other))) {
      return false;
    }
    return ClosestConvexResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const btVector3 n =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir_) > -0.1F) {
      return 1.0F;  // grazing or moving away
    }
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
  static bool IsMoving(const btCollisionObject& o) {
    return btRigidBody::upcast(&o) != nullptr && !o.isStaticOrKinematicObject();
  }
  const btCollisionObject* me_;
  btVector3 dir_;
  bool stillOnly_;
};

/// Whether a body is one the fast bodies' sweeps meet in its own frame.
bool IsSolidMover(const btRigidBody& o) {
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  return proxy != nullptr && o.hasContactResponse() && CcdSweep::IsMoving(o) &&
         (proxy->m_collisionFilterGroup & layers::kSolid) != 0;
}

/// Whether the broadphase bounds of `o` reach into a box, as a broadphase query sees them.
bool BoundsReach(const btRigidBody& o, const btDbvtVolume& box) {
  const auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
  return proxy->leaf != nullptr && Intersect(proxy->leaf->volume, box);
}

const PhysicsTag* TagOf(const btCollisionObject* o) {
  return o != nullptr ? static_cast<const PhysicsTag*>(o->getUserPointer()) : nullptr;
}

bool IsTrigger(const PhysicsTag* t) {
  return t->collider != nullptr && t->collider->isTrigger;
}

// Calls every enabled component of `target` as they were when the call began; `list` is
// the caller's, reused from call to call (a step sends an event for every body in the
// toggle volume).
template <typename Call>
void Notify(GameObject& target, std::vector<Component*>& list, const Call& call,
            std::string_view hook) {
  list.clear();
  for (const auto& c : target.components()) {
    list.push_back(c.get());
  }
  for (Component* c : list) {
    if (c->isActiveAndEnabled()) {
      detail::CallHook(*c, hook, [&] { call(*c); });
    }
  }
}

}  // namespace

void PhysicsWorld::ClampFastBodies() {
  // Bullet's own continuous detection skips compound shapes, which every body here is,
  // so fast bodies are swept here: a sphere inside the body from where it was to where
  // it went, stopped at the first face it meets. What stands still is swept against in the
  // world; a body that moved in the same step is swept against in its own frame, from where
  // the sphere was relative to it: cargo riding on a moving truck, against the truck and
  // against its neighbours, moves only as far as it shifts on the deck (swept in the world,
  // the neighbours' new places lie across its path and it would be stopped dead on the
  // deck of a truck driving on). A distant body meets no static face, so it is not swept.
  // What a sweep may meet in its own frame: a handful of the world's bodies (parked traffic
  // is kinematic), listed once rather than found in the broadphase trees for each sweep.
  std::vector<const btRigidBody*> movers;
  movers.reserve(bodies_.size());
  for (const Rigidbody* b : bodies_) {
    if (b->inWorld_ && !b->kinematic_ && IsSolidMover(*b->body_)) {
      movers.push_back(b->body_.get());
    }
  }
  for (Rigidbody* b : bodies_) {
    if (!b->inWorld_ || b->kinematic_ || b->distant_ || b->ccdRadius_ <= 0.0F ||
        !b->body_->isActive()) {
      continue;
    }
    btRigidBody& body = *b->body_;
    const btVector3 from = ToBt(b->preStepCom_);
    const btVector3 to = body.getCenterOfMassPosition();
    const btScalar threshold = body.getCcdMotionThreshold();
    const btScalar radius = b->ccdRadius_;
    btSphereShape sphere(radius);
    const btQuaternion id(0, 0, 0, 1);
    const btTransform end(id, to);

    btScalar best = 1.0F;
    btVector3 start = from;
    btVector3 normal(0, 0, 0);
    const btRigidBody* against = nullptr;
    if ((to - from).length2() > threshold * threshold) {
      CcdSweep sweep(from, to, &body, true);
      sweep.m_collisionFilterGroup = b->layer_;
      sweep.m_collisionFilterMask = layers::kSolid;
      world_->convexSweepTest(&sphere, btTransform(id, from), end, sweep);
      if (sweep.hasHit() && sweep.m_closestHitFraction < best) {
        best = sweep.m_closestHitFraction;
        normal = sweep.m_hitNormalWorld;
      }
    }

    // Moving bodies near the path; one of them may have come up to 1 m nearer this step.
    const btVector3 reach(radius + 1.0F, radius + 1.0F, radius + 1.0F);
    btVector3 lo = from;
    btVector3 hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo - reach, hi + reach);
    for (const btRigidBody* other : movers) {
      if (other == &body || !BoundsReach(*other, box)) {
        continue;
      }
      const PhysicsTag* tag = TagOf(other);
      const Rigidbody* rb = tag != nullptr ? tag->body : nullptr;
      if (rb == nullptr || !body.checkCollideWith(other)) {
        continue;  // a hitched trailer and its tractor do not meet
      }
      // Where the sphere started, seen from the other body's pose after the step.
      const btTransform was(ToBt(rb->preStepRotation_), ToBt(rb->preStepCom_));
      const btVector3 relFrom = other->getWorldTransform() * (was.inverse() * from);
      if ((to - relFrom).length2() <= threshold * threshold) {
        continue;
      }
      CcdSweep sweep(relFrom, to, &body, false);
      sweep.m_collisionFilterGroup = b->layer_;
      sweep.m_collisionFilterMask = layers::kSolid;
      btCollisionWorld::objectQuerySingle(
          &sphere, btTransform(id, relFrom), end, const_cast<btRigidBody*>(other),
          other->getCollisionShape(), other->getWorldTransform(), sweep, 0.0F);
      if (sweep.hasHit() && sweep.m_closestHitFraction < best) {
        best = sweep.m_closestHitFraction;
        start = relFrom;
        normal = sweep.m_hitNormalWorld;
        against = other;
      }
    }
    if (best >= 1.0F) {
      continue;
    }
    btTransform t = body.getWorldTransform();
    t.setOrigin(start + (to - start) * best);
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    const btVector3 n = normal.normalized();
    const btVector3 v = body.getLinearVelocity();
    const btVector3 base =
        against != nullptr
            ? against->getVelocityInLocalPoint(t.getOrigin() - against->getCenterOfMassPosition())
            : btVector3(0, 0, 0);
    const btScalar into = (v - base).dot(n);
    if (into < 0.0F) {
      body.setLinearVelocity(v - n * into);
    }
    world_->updateSingleAabb(&body);
  }
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int childIndex) const {
  const PhysicsTag* tag = TagOf(&object);
  if (tag == nullptr) {
    return nullptr;
  }
  if (tag->collider != nullptr) {
    return tag->collider;
  }
  const auto& list = tag->body->colliders_;
  if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < list.size()) {
    return list[static_cast<std::size_t>(childIndex)];
  }
  for (Collider* c : list) {
    if (c != nullptr) {
      return c;
    }
  }
  return nullptr;
}

void PhysicsWorld::JudgeContacts() {
  auto markTrigger = [this](Collider& trigger, Rigidbody& body) {
    const std::uint64_t key = PairKey(trigger.id(), body.id());
    auto [it, fresh] = triggerPairs_.try_emplace(key, PairState{trigger.id(), body.id(), 0});
    if (it->second.step == step_) {
      return;
    }
    if (fresh) {
      events_.push_back({Event::Enter, trigger.id(), body.id(), 0.0F});
    }
    it->second.step = step_;
    events_.push_back({Event::Stay, trigger.id(), body.id(), 0.0F});
  };

  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) {
      continue;
    }
    const PhysicsTag* ta = TagOf(m->getBody0());
    const PhysicsTag* tb = TagOf(m->getBody1());
    if (ta == nullptr || tb == nullptr) {
      continue;
    }
    const bool trigA = IsTrigger(ta);
    const bool trigB = IsTrigger(tb);
    if (trigA && trigB) {
      continue;
    }
    if (trigA || trigB) {
      const PhysicsTag* trig = trigA ? ta : tb;
      const PhysicsTag* other = trigA ? tb : ta;
      if (other->body == nullptr) {
        continue;
      }
      for (int p = 0; p < points; ++p) {
        if (m->getContactPoint(p).getDistance() <= kTriggerDepth) {
          markTrigger(*trig->collider, *other->body);
          break;
        }
      }
      continue;
    }
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      if (pt.getDistance() > kTouchDistance) {
        continue;
      }
      Collider* ca = ColliderOf(*m->getBody0(), pt.m_index0);
      Collider* cb = ColliderOf(*m->getBody1(), pt.m_index1);
      if (ca == nullptr || cb == nullptr) {
        continue;
      }
      if (ca->id() > cb->id()) {
        std::swap(ca, cb);
      }
      const std::uint64_t key = PairKey(ca->id(), cb->id());
      auto [it, fresh] = collisionPairs_.try_emplace(key, PairState{ca->id(), cb->id(), 0});
      if (it->second.step == step_) {
        continue;
      }
      it->second.step = step_;
      if (fresh) {
        glm::vec3 va(0.0F);
        glm::vec3 vb(0.0F);
        if (Rigidbody* ra = ca->attachedRigidbody()) {
          va = ra->preStepVelocity_;
        }
        if (Rigidbody* rb = cb->attachedRigidbody()) {
          vb = rb->preStepVelocity_;
        }
        const float speed = std::abs(glm::dot(va - vb, ToGlm(pt.m_normalWorldOnB)));
        events_.push_back({Event::Collide, ca->id(), cb->id(), speed});
      }
    }
  }

  // Bodies wholly inside a box trigger touch it without a contact search.
  for (const auto& [trigger, body] :
       static_cast<physics::detail::ContactDispatcher&>(*dispatcher_).insideTriggers) {
    const PhysicsTag* trig = TagOf(trigger);
    const PhysicsTag* other = TagOf(body);
    if (trig != nullptr && other != nullptr && IsTrigger(trig) && other->body != nullptr) {
      markTrigger(*trig->collider, *other->body);
    }
  }

  // A fast body may cross a thin trigger between two steps: sweep its centre along the
  // way it went and count every trigger it passed. The triggers are few, so each one whose
  // bounds meet the sweep's is swept against directly rather than through the broadphase.
  if (!triggers_.empty()) {
    for (Rigidbody* b : bodies_) {
      if (!b->inWorld_ || b->kinematic_ || b->ccdRadius_ <= 0.0F) {
        continue;
      }
      const glm::vec3 now = ToGlm(b->body_->getCenterOfMassPosition());
      const glm::vec3 moved = now - b->preStepCom_;
      const float threshold = b->body_->getCcdMotionThreshold();
      if (glm::dot(moved, moved) <= threshold * threshold) {
        continue;
      }
      btSphereShape sphere(b->ccdRadius_);
      const btQuaternion id(0, 0, 0, 1);
      const btTransform from(id, ToBt(b->preStepCom_));
      const btTransform to(id, ToBt(now));
      const btVector3 reach(b->ccdRadius_, b->ccdRadius_, b->ccdRadius_);
      btVector3 lo = from.getOrigin();
      btVector3 hi = from.getOrigin();
      lo.setMin(to.getOrigin());
      hi.setMax(to.getOrigin());
      lo -= reach;
      hi += reach;
      for (Collider* c : triggers_) {
        btCollisionObject* o = c->object_.get();
        const btBroadphaseProxy* proxy = o != nullptr ? o->getBroadphaseHandle() : nullptr;
        if (proxy == nullptr || (proxy->m_collisionFilterMask & b->layer_) == 0 ||
            !TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) {
          continue;
        }
        // Already touching in this step (traffic inside the toggle volume): nothing to add.
        const auto touched = triggerPairs_.find(PairKey(c->id(), b->id()));
        if (touched != triggerPairs_.end() && touched->second.step == step_) {
          continue;
        }
        TriggerSweep sweep;
        btCollisionWorld::objectQuerySingle(&sphere, from, to, o, o->getCollisionShape(),
                                            o->getWorldTransform(), sweep, 0.0F);
        if (sweep.met) {
          markTrigger(*c, *b);
        }
      }
    }
  }

  auto riding = [this](std::uint64_t bodyId) {
    return std::any_of(settlers_.begin(), settlers_.end(),
                       [bodyId](const Rigidbody* r) { return r->riding_ && r->id() == bodyId; });
  };
  for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
    if (it->second.step != step_ && !settlers_.empty() && riding(it->second.bId)) {
      it->second.step = step_;  // carried, out of the contact search: the pair holds
      ++it;
    } else if (it->second.step != step_) {
      events_.push_back({Event::Exit, it->second.aId, it->second.bId, 0.0F});
      it = triggerPairs_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = collisionPairs_.begin(); it != collisionPairs_.end();) {
    it = it->second.step != step_ ? collisionPairs_.erase(it) : std::next(it);
  }
  stats_.triggerPairs = static_cast<int>(triggerPairs_.size());
  stats_.collisionPairs = static_cast<int>(collisionPairs_.size());
}

void PhysicsWorld::DispatchEvents() {
  if (events_.empty()) {
    return;
  }
  // Enter before stay before exit within a step, each in the order found.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const Event& a, const Event& b) { return a.kind < b.kind; });
  std::vector<Event> events;
  events.swap(events_);
  std::vector<Component*> list;
  Engine& engine = *engine_;
  for (const Event& e : events) {
    if (e.kind == Event::Collide) {
      auto* ca = dynamic_cast<Collider*>(engine.ComponentById(e.firstColliderId));
      auto* cb = dynamic_cast<Collider*>(engine.ComponentById(e.secondId));
      if (ca == nullptr || cb == nullptr) {
        continue;
      }
      const std::uint64_t objA = ca->gameObject().id();
      const std::uint64_t objB = cb->gameObject().id();
      auto tell = [&engine, &e, &list](std::uint64_t selfCollider, std::uint64_t otherObject) {
        auto* self = dynamic_cast<Collider*>(engine.ComponentById(selfCollider));
        GameObject* other = engine.ObjectById(otherObject);
        if (self == nullptr || other == nullptr) {
          return;
        }
        Collision collision;
        collision.other = other;
        collision.impactSpeed = e.impactSpeed;
        Rigidbody* body = self->attachedRigidbody();
        const std::uint64_t bodyObject = body != nullptr ? body->gameObject().id() : 0;
        Notify(
            self->gameObject(), list, [&](Component& c) { c.OnCollisionEnter(collision); },
            "OnCollisionEnter");
        if (bodyObject != 0 && bodyObject != self->gameObject().id()) {
          if (GameObject* bo = engine.ObjectById(bodyObject)) {
            Notify(
                *bo, list, [&](Component& c) { c.OnCollisionEnter(collision); },
                "OnCollisionEnter");
          }
        }
      };
      tell(e.firstColliderId, objB);
      tell(e.secondId, objA);
      continue;
    }
    auto* trigger = dynamic_cast<Collider*>(engine.ComponentById(e.firstColliderId));
    auto* body = dynamic_cast<Rigidbody*>(engine.ComponentById(e.secondId));
    if (trigger == nullptr || body == nullptr) {
      continue;
    }
    if (e.kind != Event::Exit && (!trigger->registered() || body->bullet() == nullptr)) {
      continue;  // switched off by an earlier handler of this step
    }
    const std::uint64_t triggerObject = trigger->gameObject().id();
    const std::uint64_t bodyObject = body->gameObject().id();
    auto send = [&engine, &e, &list](std::uint64_t selfId, std::uint64_t otherId) {
      GameObject* self = engine.ObjectById(selfId);
      GameObject* other = engine.ObjectById(otherId);
      if (self == nullptr || other == nullptr) {
        return;
      }
      switch (e.kind) {
        case Event::Enter:
          Notify(
              *self, list, [other](Component& c) { c.OnTriggerEnter(*other); }, "OnTriggerEnter");
          break;
        case Event::Stay:
          Notify(
              *self, list, [other](Component& c) { c.OnTriggerStay(*other); }, "OnTriggerStay");
          break;
        default:
          Notify(
              *self, list, [other](Component& c) { c.OnTriggerExit(*other); }, "OnTriggerExit");
          break;
      }
    };
    send(triggerObject, bodyObject);
    if (bodyObject != triggerObject) {
      send(bodyObject, triggerObject);
    }
  }
  // Nothing adds events while they are sent: the next step reuses this one's room.
  if (events_.empty()) {
    events.clear();
    events_.swap(events);
  }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, int mask,
                                                const Rigidbody* ignore) const {
  const float len = glm::length(direction);
  if (!physics::IsFinite(origin) || !physics::IsFinite(direction) || !(len > 1e-6F) ||
      !physics::IsFinite(maxDistance) || maxDistance <= 0.0F) {
    return std::nullopt;
  }
  const glm::vec3 dir = direction / len;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * maxDistance);
  ClosestRay cb(from, to, ignore != nullptr ? ignore->bullet() : nullptr);
  cb.m_collisionFilterGroup = layers::kAll;
  cb.m_collisionFilterMask = mask;
  world_->rayTest(from, to, cb);
  if (!cb.hasHit()) {
    return std::nullopt;
  }
  RaycastHit hit;
  hit.point = ToGlm(cb.m_hitPointWorld);
  hit.normal = ToGlm(cb.m_hitNormalWorld);
  hit.distance = cb.m_closestHitFraction * maxDistance;
  if (const PhysicsTag* t = TagOf(cb.m_collisionObject)) {
    hit.collider = t->collider;
    hit.body = t->body;
    if (t->collider != nullptr) {
      hit.body = t->collider->attachedRigidbody();
      hit.object = &t->collider->gameObject();
    } else if (t->body != nullptr) {
      hit.collider = ColliderOf(*cb.m_collisionObject, cb.child);
      hit.object = hit.collider != nullptr ? &hit.collider->gameObject() : &t->body->gameObject();
    }
  }
  return hit;
}

std::optional<RaycastHit> PhysicsWorld::SweepBox(const glm::vec3& center,
                                                 const glm::vec3& halfExtents, float yaw,
                                                 const glm::vec3& direction, float distance,
                                                 int mask, const Rigidbody* ignore) const {
  const float len = glm::length(direction);
  if (!physics::IsFinite(center) || !physics::IsFinite(halfExtents) ||
      !physics::IsFinite(direction) || !(len > 1e-6F) || !physics::IsFinite(yaw) ||
      !physics::IsFinite(distance) || distance <= 0.0F) {
    return std::nullopt;
  }
  const glm::vec3 dir = direction / len;
  btBoxShape box(ToBt(glm::max(halfExtents, glm::vec3(0.01F))));
  const btQuaternion rot(btVector3(0, 1, 0), yaw);
  const btTransform from(rot, ToBt(center));
  const btTransform to(rot, ToBt(center + dir * distance));
  btVector3 boxLo;
  btVector3 boxHi;
  box.getAabb(btTransform(rot), boxLo, boxHi);
  ClosestSweep cb(from.getOrigin(), to.getOrigin(), boxHi,
                  ignore != nullptr ? ignore->bullet() : nullptr);
  cb.m_collisionFilterGroup = layers::kAll;
  cb.m_collisionFilterMask = mask;
  // The cast box's bounds for the broadphase walk, as Bullet's sweep works them out.
  btVector3 linear;
  btVector3 angular;
  btTransformUtil::calculateVelocity(from, to, 1.0F, linear, angular);
  btTransform turn;
  turn.setIdentity();
  turn.setRotation(from.getRotation());
  btVector3 castLo;
  btVector3 castHi;
  box.calculateTemporalAabb(turn, btVector3(0, 0, 0), angular, 1.0F, castLo, castHi);
  PartwiseSweep sweep(box, from, to, cb);
  world_->getBroadphase()->rayTest(from.getOrigin(), to.getOrigin(), sweep, castLo, castHi);
  if (!cb.hasHit()) {
    return std::nullopt;
  }
  RaycastHit hit;
  hit.point = ToGlm(cb.m_hitPointWorld);
  hit.normal = ToGlm(cb.m_hitNormalWorld);
  hit.distance = cb.m_closestHitFraction * distance;
  if (const PhysicsTag* t = TagOf(cb.m_hitCollisionObject)) {
    hit.collider = t->collider;
    hit.body = t->collider != nullptr ? t->collider->attachedRigidbody() : t->body;
    hit.object = t->collider != nullptr ? &t->collider->gameObject()
                                        : (t->body != nullptr ? &t->body->gameObject() : nullptr);
  }
  return hit;
}

}  // namespace bv
