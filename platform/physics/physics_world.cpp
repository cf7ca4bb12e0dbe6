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

using physics::detail::EraseValue;
using physics::detail::GameDynamicsWorld;
using physics::detail::KeepLooseBounds;

using physics::IsFinite;
using physics::ToBt;
using physics::ToGlm;

namespace {

// Leaves the still tree may gain beyond a quarter of its size before it is rebuilt.
constexpr int kBalanceSlack = 32;

// Slack of a moved trigger's loose broadphase bounds: this share of its least extent, up to
// this many metres.
constexpr btScalar kLooseBoundsShare = 0.02F;
constexpr btScalar kLooseBoundsMost = 4.0F;

bool IsDistantBody(const btCollisionObject* o) {
  return o->getUserIndex2() == physics::detail::kDistantMark;
}

bool IsStaticSolid(const btBroadphaseProxy* proxy) {
  return proxy->m_collisionFilterGroup == layers::kStatic;
}

bool IsBoxTrigger(const btBroadphaseProxy* proxy, const btCollisionObject* o) {
  return proxy->m_collisionFilterGroup == layers::kTrigger &&
         o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

// Whether the bounds of `proxy` lie wholly inside the box of `trigger` (then so does the
// shape they bound).
bool WhollyInside(const btCollisionObject& trigger, const btBroadphaseProxy& proxy) {
  const auto& box = static_cast<const btBoxShape&>(*trigger.getCollisionShape());
  const btVector3 half = box.getHalfExtentsWithoutMargin();
  const btTransform toBox = trigger.getWorldTransform().inverse();
  const btVector3& lo = proxy.m_aabbMin;
  const btVector3& hi = proxy.m_aabbMax;
  for (int corner = 0; corner < 8; ++corner) {
    const btVector3 p =
        toBox * btVector3((corner & 1) != 0 ? hi.x() : lo.x(), (corner & 2) != 0 ? hi.y() : lo.y(),
                          (corner & 4) != 0 ? hi.z() : lo.z());
    if (btFabs(p.x()) > half.x() || btFabs(p.y()) > half.y() || btFabs(p.z()) > half.z()) {
      return false;
    }
  }
  return true;
}

void Forget(btBroadphasePair& pair, btCollisionDispatcher& dispatcher) {
  if (pair.m_algorithm != nullptr) {
    pair.m_algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
    pair.m_algorithm = nullptr;
  }
}

// A distant body and a static solid or another distant body are not worth a contact: the
// pair is skipped and whatever it had touched is forgotten. A body wholly inside a box
// trigger (traffic inside the toggle volume) is noted without a contact search.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  const btBroadphaseProxy* p0 = pair.m_pProxy0;
  const btBroadphaseProxy* p1 = pair.m_pProxy1;
  const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const bool distantA = IsDistantBody(a);
  const bool distantB = IsDistantBody(b);
  if ((distantA && (distantB || IsStaticSolid(p1))) || (distantB && IsStaticSolid(p0))) {
    Forget(pair, dispatcher);
    return;
  }
  const bool triggerA = IsBoxTrigger(p0, a);
  if ((triggerA || IsBoxTrigger(p1, b)) && dispatcher.needsCollision(a, b)) {
    const btCollisionObject* trigger = triggerA ? a : b;
    const btCollisionObject* body = triggerA ? b : a;
    if (btRigidBody::upcast(body) != nullptr && WhollyInside(*trigger, triggerA ? *p1 : *p0)) {
      Forget(pair, dispatcher);
      static_cast<physics::detail::ContactDispatcher&>(dispatcher)
          .insideTriggers.emplace_back(trigger, body);
      return;
    }
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet reserves 4,096 contact manifolds and collision algorithms up front (about 4.4 MB);
// a busy route level keeps a few hundred. Past the pool Bullet takes from the heap, so a
// smaller pool only costs a slower allocation in a rare pile-up.
btDefaultCollisionConstructionInfo CollisionPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(&engine),
      config_(std::make_unique<btDefaultCollisionConfiguration>(CollisionPools())),
      dispatcher_(std::make_unique<physics::detail::ContactDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<GameDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                 solver_.get(), config_.get())) {
  world_->setGravity(btVector3(0, -9.81F, 0));
  // Sleeping and static objects keep their bounds; only moving ones are refreshed.
  world_->setForceUpdateAllAabbs(false);
  world_->getSolverInfo().m_numIterations = 10;
  dispatcher_->setNearCallback(&NearCallback);
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave first; whatever is still registered is detached here so
  // Bullet never sees a dangling object.
  for (Joint* j : joints_) {
    if (j->constraint_) {
      world_->removeConstraint(j->constraint_.get());
      j->constraint_.reset();
    }
    j->world_ = nullptr;
  }
  for (Rigidbody* b : bodies_) {
    if (b->inWorld_) {
      world_->removeRigidBody(b->body_.get());
      b->inWorld_ = false;
    }
    b->world_ = nullptr;
  }
  for (auto* list : {&statics_, &triggers_}) {
    for (Collider* c : *list) {
      if (c->object_) {
        world_->removeCollisionObject(c->object_.get());
      }
      c->world_ = nullptr;
      c->registered_ = false;
    }
  }
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  if (!IsFinite(gravity)) {
    LogWarning("physics", "non-finite gravity refused");
    return;
  }
  world_->setGravity(ToBt(gravity));
  for (Rigidbody* b : bodies_) {
    b->ApplyFlags();
  }
}

glm::vec3 PhysicsWorld::gravity() const {
  return ToGlm(world_->getGravity());
}

void PhysicsWorld::AddStepListener(PhysicsStepListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) {
    listeners_.push_back(&listener);
  }
}

void PhysicsWorld::RemoveStepListener(PhysicsStepListener& listener) {
  EraseValue(listeners_, &listener);
}

void PhysicsWorld::OnSceneLoaded(Scene& /*scene*/) {
  triggerPairs_.clear();
  collisionPairs_.clear();
  events_.clear();
}

// ---------------------------------------------------------------------------------------
// Stepping.

void PhysicsWorld::SyncFromObjects(float dt) {
  stats_.nestedStaticPoses = 0;
  for (Rigidbody* b : bodies_) {
    if (!b->inWorld_) {
      continue;
    }
    btRigidBody& body = *b->body_;
    const GameObject& o = b->gameObject();
    // Most bodies are roots: their local pose is their world pose.
    const bool root = o.parent() == nullptr;
    const glm::vec3 p = root ? o.local().position : o.WorldPosition();
    const glm::quat q = root ? o.local().rotation : o.WorldRotation();
    const bool moved =
        glm::any(glm::greaterThan(glm::abs(p - b->writtenPosition_), glm::vec3(1e-4F))) ||
        std::abs(glm::dot(q, b->writtenRotation_)) < 1.0F - 1e-6F;
    if (moved && IsFinite(p) && IsFinite(q)) {
      const glm::quat sq = physics::SafeRotation(q);
      const btTransform t = ToBt(p + sq * b->centerOfMass_, sq);
      body.setWorldTransform(t);
      if (!b->kinematic_) {
        body.setInterpolationWorldTransform(t);
      }
      b->writtenPosition_ = p;
      b->writtenRotation_ = sq;
      world_->updateSingleAabb(&body);
      if (b->kinematic_) {
        body.forceActivationState(ACTIVE_TAG);
      } else {
        body.activate(true);
      }
      if (b->carriedMass_ > 0.0F) {
        ReleaseRiders(*b, false);  // moved by the game: its load comes along, as it is
      }
    } else if (b->kinematic_ && body.getActivationState() == ISLAND_SLEEPING) {
      // Asleep where it stands (parked traffic): its step values are still those of the step
      // it fell asleep in.
      continue;
    } else if (b->kinematic_) {
      // A kinematic body that stands still sleeps: its pairs with other sleepers are free.
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.setInterpolationWorldTransform(body.getWorldTransform());
      body.forceActivationState(ISLAND_SLEEPING);
    }
    if (!b->kinematic_ && body.isActive()) {
      if (b->carriedMass_ > 0.0F) {
        ApplyCarrierDrag(*b, dt);
      } else {
        const float lin = std::max(0.0F, 1.0F - b->drag_ * dt);
        const float ang = std::max(0.0F, 1.0F - b->angularDrag_ * dt);
        body.setLinearVelocity(body.getLinearVelocity() * lin);
        body.setAngularVelocity(body.getAngularVelocity() * ang);
      }
    }
    b->preStepVelocity_ = ToGlm(body.getLinearVelocity());
    b->preStepCom_ = ToGlm(body.getCenterOfMassPosition());
    b->preStepRotation_ = ToGlm(body.getWorldTransform().getRotation());
    // After a move by the game this is the new place: no slide from the old one.
    b->stepStartPosition_ = b->writtenPosition_;
    b->stepStartRotation_ = b->writtenRotation_;
  }
  for (auto* list : {&statics_, &triggers_}) {
    for (Collider* c : *list) {
      const GameObject& o = c->gameObject();
      const bool root = o.parent() == nullptr;
      // A static under other objects (props, road pieces) is only looked at again when its
      // object or one above it has a new local pose: its world pose costs a matrix per level.
      if (!root) {
        if (ChainUnchanged(*c)) {
          continue;
        }
        ++stats_.nestedStaticPoses;
      }
      const glm::vec3 p = root ? o.local().position : o.WorldPosition();
      const glm::quat q = physics::SafeRotation(root ? o.local().rotation : o.WorldRotation());
      const glm::vec3 e(q.x, q.y, q.z);
      if (p == c->lastPosition_ && e == c->lastEuler_) {
        continue;
      }
      if (!IsFinite(p)) {
        continue;
      }
      c->lastPosition_ = p;
      c->lastEuler_ = e;
      c->object_->setWorldTransform(
          ToBt(p + q * (physics::Finite(c->center) + c->ShapeOffset()), q));
      if (c->isTrigger) {
        PlaceMovedTrigger(*c);
      } else {
        world_->updateSingleAabb(c->object_.get());
      }
    }
  }
}

void PhysicsWorld::PlaceMovedTrigger(Collider& c) {
  // The traffic volume round the truck moves every step; with exact bounds the broadphase
  // would search hundreds of road pieces and parked cars for new pairs each time. A trigger
  // needs its pairs only to the metre: a fiftieth of its least extent, at most 4 m, of slack.
  btVector3 lo;
  btVector3 hi;
  c.object_->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 size = hi - lo;
  const btScalar slack = std::min(kLooseBoundsMost, size[size.minAxis()] * kLooseBoundsShare);
  KeepLooseBounds(*world_, *c.object_, slack);
}

bool PhysicsWorld::ChainUnchanged(Collider& c) {
  bool same = true;
  std::size_t i = 0;
  for (const GameObject* o = &c.gameObject(); o != nullptr; o = o->parent(), ++i) {
    if (i == c.chain_.size()) {
      c.chain_.push_back({o, o->id(), o->poseVersion(), o->local()});
      same = false;
      continue;
    }
    Collider::ChainLink& link = c.chain_[i];
    if (link.object == o && link.id == o->id() && link.version == o->poseVersion()) {
      continue;
    }
    const Transform& t = o->local();
    if (link.object != o || link.id != o->id() || link.local.position != t.position ||
        link.local.rotation != t.rotation || link.local.scale != t.scale) {
      link.local = t;
      same = false;
    }
    link.object = o;
    link.id = o->id();
    link.version = o->poseVersion();
  }
  if (i != c.chain_.size()) {
    c.chain_.resize(i);
    same = false;
  }
  return same;
}

void PhysicsWorld::WriteBack() {
  // Parents first: a body under another body's object is written after that object moved,
  // so its own world pose is what stays (and is not taken for a move by the game).
  std::vector<Rigidbody*> nested;
  for (Rigidbody* b : bodies_) {
    if (!b->inWorld_ || b->kinematic_) {
      continue;  // nothing to write (parked traffic, most of the bodies): its object stays
    }
    if (b->gameObject().parent() != nullptr) {
      nested.push_back(b);
    } else {
      WriteBackBody(*b);
    }
  }
  if (nested.empty()) {
    return;
  }
  auto depth = [](const Rigidbody* b) {
    int d = 0;
    for (const GameObject* o = b->gameObject().parent(); o != nullptr; o = o->parent()) {
      ++d;
    }
    return d;
  };
  std::stable_sort(nested.begin(), nested.end(), [&depth](const Rigidbody* a, const Rigidbody* b) {
    return depth(a) < depth(b);
  });
  for (Rigidbody* b : nested) {
    WriteBackBody(*b);
  }
}

void PhysicsWorld::WriteBackBody(Rigidbody& rb) {
  Rigidbody* b = &rb;
  if (!b->inWorld_ || b->kinematic_) {
    return;
  }
  btRigidBody& body = *b->body_;
  if (!IsFinite(body.getWorldTransform()) || !IsFinite(body.getLinearVelocity()) ||
      !IsFinite(body.getAngularVelocity())) {
    ++stats_.resets;
    LogWarning("physics", "body of '" + b->gameObject().name() +
                              "' became non-finite; put back at its last pose");
    const btTransform t =
        ToBt(b->writtenPosition_ + b->writtenRotation_ * b->centerOfMass_, b->writtenRotation_);
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    return;
  }
  GameObject& o = b->gameObject();
  // A sleeping root body has not moved; a nested one may have been carried by its parent.
  if (!body.isActive() && o.parent() == nullptr) {
    return;
  }
  const btTransform& t = body.getWorldTransform();
  const glm::quat q = physics::SafeRotation(ToGlm(t.getRotation()));
  const glm::vec3 p = ToGlm(t.getOrigin()) - q * b->centerOfMass_;
  o.SetWorldPosition(p);
  o.SetWorldRotation(q);
  b->writtenPosition_ = o.parent() == nullptr ? p : o.WorldPosition();
  b->writtenRotation_ = o.parent() == nullptr ? q : o.WorldRotation();
}

void PhysicsWorld::Step(float dt) {
  if (!IsFinite(dt) || dt <= 0.0F) {
    LogWarning("physics", "physics step of " + std::to_string(dt) + " s refused");
    return;
  }
  ++step_;
  ++stats_.steps;
  std::vector<Rigidbody*> dirty;
  dirty.swap(dirtyBodies_);
  for (Rigidbody* b : dirty) {
    if (b->world_ == this) {
      if (b->riding_) {
        WakeRiders(*b);  // its shape changed: simulated again
      }
      RebuildBody(*b);
    }
  }
  SyncFromObjects(dt);
  UpdateJoints();
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    listeners_[i]->PrePhysicsStep(dt);
  }
  // maxSubSteps 0: exactly one step of dt; the engine owns the fixed-step accumulator.
  ApplyRiderLoads();
  static_cast<physics::detail::ContactDispatcher&>(*dispatcher_).insideTriggers.clear();
  BalanceStillTree();
  world_->stepSimulation(dt, 0);
  ClampFastBodies();
  WriteBack();
  UpdateRiders(dt);
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    listeners_[i]->PostPhysicsStep(dt);
  }
  stats_.bodies = static_cast<int>(bodies_.size());
  JudgeContacts();
  DispatchEvents();
}

void PhysicsWorld::BalanceStillTree() {
  // Bullet's broadphase moves whatever has not moved for two steps into a second tree, one
  // insertion at a time, and balances it only a few nodes per step. A level adds its hundreds
  // of static pieces at once, so that tree stays lopsided and every ray, sweep and moving
  // body walks deep into it. Rebuilding it once it has grown by a good share costs a fraction
  // of a millisecond and finds the same pairs and hits.
  auto& broadphase = static_cast<btDbvtBroadphase&>(*broadphase_);
  btDbvt& still = broadphase.m_sets[1];
  balancedLeaves_ = std::min(balancedLeaves_, still.m_leaves);
  if (still.m_leaves > balancedLeaves_ + balancedLeaves_ / 4 + kBalanceSlack) {
    still.optimizeTopDown();
    balancedLeaves_ = still.m_leaves;
  }
}

void PhysicsWorld::PlaceDrawnPoses(float fraction) {
  const float f = std::clamp(physics::Finite(fraction), 0.0F, 1.0F);
  for (Rigidbody* b : bodies_) {
    GameObject& o = b->gameObject();
    if (!b->inWorld_ || b->kinematic_ ||
        (b->stepStartPosition_ == b->writtenPosition_ &&
         b->stepStartRotation_ == b->writtenRotation_)) {
      o.ClearDrawnPose();
      continue;
    }
    // Moved by the game since the step (or carried by a moved parent): drawn where it is.
    const bool root = o.parent() == nullptr;
    const glm::vec3 p = root ? o.local().position : o.WorldPosition();
    const glm::quat q = root ? o.local().rotation : o.WorldRotation();
    if (glm::any(glm::greaterThan(glm::abs(p - b->writtenPosition_), glm::vec3(1e-4F))) ||
        std::abs(glm::dot(q, b->writtenRotation_)) < 1.0F - 1e-6F) {
      o.ClearDrawnPose();
      continue;
    }
    o.SetDrawnPose(glm::mix(b->stepStartPosition_, b->writtenPosition_, f),
                   glm::slerp(b->stepStartRotation_, b->writtenRotation_, f));
  }
}

PhysicsWorld& InstallPhysics(Engine& engine) {
  if (auto* existing = engine.GetService<PhysicsWorld>()) {
    return *existing;
  }
  PhysicsWorld& world = engine.SetService(std::make_shared<PhysicsWorld>(engine));
  PhysicsWorld* w = &world;
  engine.AddPhysicsHook([w](double dt) { w->Step(static_cast<float>(dt)); });
  engine.AddPhysicsFrameHook(
      [w] { w->PlaceDrawnPoses(static_cast<float>(w->engine().time().fixedFraction)); });
  engine.AddSceneLoadedHook([w](Scene& scene) { w->OnSceneLoaded(scene); });
  return world;
}

}  // namespace bv
