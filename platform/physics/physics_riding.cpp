// Loose cargo that has come to rest on its carrier rides with it instead of being simulated:
// a load of crates on a truck driving along costs nothing until it could really move.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_math.h"
#include "platform/physics/physics_tag.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bv {

using physics::ToBt;
using physics::ToGlm;
using physics::detail::EraseValue;
using physics::detail::MaskFor;

namespace {

// A load starts riding after lying still this many steps (half a second).
constexpr int kSettleSteps = 25;
// Still: moved no farther than this on the deck since the load began to lie still (m, rad).
// Poses, not velocities: Bullet's raycast vehicle pushes the chassis after the contacts are
// solved, so a resting piece's velocity differs from the deck's by about g × step.
constexpr float kStillDrift = 0.01F;
constexpr float kStillTurn = 0.01F;
// The share of what would make a piece slide or tip that the carrier's motion may use: the
// load wakes above three quarters of it and settles only below half.
constexpr float kWakeShare = 0.75F;
constexpr float kSettleShare = 0.5F;
// Contact points this near count as resting on one another (m).
constexpr float kRestDistance = 0.02F;
// Another body this near the riding load's bounds wakes it (m).
constexpr float kNearMargin = 0.15F;

/// How hard the deck pushes sideways compared with into the load, per kilogram, for a piece
/// that moves with the deck at acceleration `accel`: what friction must hold. Large when the
/// deck pushes away or not at all (upside down, falling).
float SideShare(const glm::vec3& accel, const glm::vec3& gravity, const glm::vec3& up) {
  const glm::vec3 push = accel - gravity;
  const float into = glm::dot(push, up);
  if (into <= 1e-3F) {
    return 1e9F;
  }
  return glm::length(push - up * into) / into;
}

/// The carrier's motion over the last step: acceleration of a point `offset` (world, from
/// its centre of mass) moving with it.
struct CarrierMotion {
  glm::vec3 velocity{0.0F};
  glm::vec3 spin{0.0F};
  glm::vec3 accel{0.0F};
  glm::vec3 spinAccel{0.0F};
  glm::vec3 com{0.0F};
  glm::vec3 up{0.0F, 1.0F, 0.0F};

  glm::vec3 PointAccel(const glm::vec3& offset) const {
    return accel + glm::cross(spinAccel, offset) + glm::cross(spin, glm::cross(spin, offset));
  }
};

CarrierMotion MotionOf(const btRigidBody& body, const glm::vec3& lastVelocity,
                       const glm::vec3& lastSpin, float dt) {
  CarrierMotion m;
  m.velocity = ToGlm(body.getLinearVelocity());
  m.spin = ToGlm(body.getAngularVelocity());
  m.accel = (m.velocity - lastVelocity) / dt;
  m.spinAccel = (m.spin - lastSpin) / dt;
  m.com = ToGlm(body.getCenterOfMassPosition());
  m.up = ToGlm(body.getWorldTransform().getBasis().getColumn(1));
  return m;
}

/// Whether `o` lies under `ancestor` in the object tree.
bool Under(const GameObject& o, const GameObject& ancestor) {
  for (const GameObject* p = o.parent(); p != nullptr; p = p->parent()) {
    if (p == &ancestor) {
      return true;
    }
  }
  return false;
}

/// The share a piece may use before it could slide (friction of the pair, as Bullet combines
/// it) or tip (half its narrower footing over the height of its centre of mass).
float MoveLimit(const btRigidBody& piece, const btCompoundShape& shape, const btRigidBody& deck) {
  const float friction = piece.getFriction() * deck.getFriction();
  btVector3 lo;
  btVector3 hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);  // the piece's centre of mass is its origin
  const float height = -lo.y();
  const float footing = std::min({-lo.x(), hi.x(), -lo.z(), hi.z()});
  const float tip = height > 1e-3F ? std::max(0.0F, footing) / height : 1e9F;
  return std::min(friction, tip);
}

/// Bodies other than the carrier that reach into the riding load's bounds.
struct NearLoad : btBroadphaseAabbCallback {
  explicit NearLoad(const btCollisionObject* carrier) : carrier_(carrier) {}
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const int group = proxy->m_collisionFilterGroup;
    if (o != carrier_ && (group & (layers::kDynamic | layers::kVehicle)) != 0 &&
        o->hasContactResponse()) {
      found = true;
    }
    return !found;
  }
  const btCollisionObject* carrier_;
  bool found = false;
};

}  // namespace

Rigidbody* PhysicsWorld::CarrierOf(const Rigidbody& rider) const {
  if (rider.riding_) {
    return rider.carrier_;
  }
  if (rider.settlesOnId_ == 0) {
    return nullptr;
  }
  auto* carrier = dynamic_cast<Rigidbody*>(engine_->ComponentById(rider.settlesOnId_));
  return carrier != nullptr && carrier != &rider && carrier->world_ == this &&
                 carrier->body_ != nullptr
             ? carrier
             : nullptr;
}

void PhysicsWorld::UpdateSettler(Rigidbody& b) {
  const bool listed = std::find(settlers_.begin(), settlers_.end(), &b) != settlers_.end();
  if (b.settlesOnId_ != 0 && b.world_ == this) {
    if (!listed) {
      settlers_.push_back(&b);
    }
    return;
  }
  if (b.riding_) {
    WakeRiders(b);
  }
  EraseValue(settlers_, &b);
}

void PhysicsWorld::WakeRiders(Rigidbody& b) {
  if (b.riding_ && b.carrier_ != nullptr) {
    ReleaseRiders(*b.carrier_, false);
  } else if (b.carriedMass_ > 0.0F) {
    ReleaseRiders(b, false);
  }
}

void PhysicsWorld::ApplyRiderLoads() {
  // The load's mass is in the carrier's, at the carrier's centre of mass, but its weight and
  // its inertia act where it lies: a load high on the deck pitches the truck back as it pulls
  // away (more weight on the driven axle) and leans it out of a bend. The inertia against
  // the carrier's turning is in the carried inertia; what is left is its weight less the
  // force that accelerated it with the deck over the last step.
  const glm::vec3 g = gravity();
  for (Rigidbody* r : settlers_) {
    if (!r->riding_ || r->carrier_ == nullptr || !r->carrier_->inWorld_) {
      continue;
    }
    btRigidBody& deck = *r->carrier_->body_;
    const glm::vec3 offset = ToGlm(deck.getWorldTransform().getBasis() * ToBt(r->rideOffset_));
    const glm::vec3 specific =
        r->useGravity_ ? g - r->carrier_->lastAccel_ : -r->carrier_->lastAccel_;
    deck.applyTorque(ToBt(glm::cross(offset, specific * r->mass_)));
  }
}

void PhysicsWorld::ApplyCarrierDrag(Rigidbody& carrier, float dt) {
  // The body's drag would slow the load's momentum at the carrier's rate; the loose load has
  // its own (cargo is barely braked by the air). Each part's drag on its own share of the
  // momentum, per axis of the carrier's frame for turning.
  btRigidBody& body = *carrier.body_;
  const float mass = carrier.mass_ + carrier.carriedMass_;
  const float lin =
      std::max(0.0F, 1.0F - (carrier.mass_ * carrier.drag_ + carrier.carriedDrag_) / mass * dt);
  body.setLinearVelocity(body.getLinearVelocity() * lin);
  const btVector3 inertia = body.getLocalInertia();  // own and carried
  const glm::vec3 whole = ToGlm(inertia);
  const glm::vec3 own = glm::max(whole - carrier.carriedInertia_, glm::vec3(0.0F));
  const btMatrix3x3& basis = body.getWorldTransform().getBasis();
  btVector3 spin = basis.transpose() * body.getAngularVelocity();
  for (int k = 0; k < 3; ++k) {
    if (whole[k] > 0.0F) {
      const float drag =
          (own[k] * carrier.angularDrag_ + carrier.carriedAngularDrag_[k]) / whole[k];
      spin[k] *= std::max(0.0F, 1.0F - drag * dt);
    }
  }
  body.setAngularVelocity(basis * spin);
}

bool PhysicsWorld::LoadLiesStill(Rigidbody& carrier, const std::vector<Rigidbody*>& members,
                                 std::vector<Rigidbody*>& aboard, float dt) {
  const btRigidBody& deck = *carrier.body_;
  const glm::vec3 g = gravity();
  const CarrierMotion motion = MotionOf(deck, carrier.lastVelocity_, carrier.lastAngular_, dt);

  // What rests on what: pieces joined to the deck through touching pieces are aboard; a piece
  // that also touches anything else (the road, a wall, another body) holds the load awake.
  const int n = static_cast<int>(members.size());
  std::vector<int> root(static_cast<std::size_t>(n) + 1);
  std::iota(root.begin(), root.end(), 0);
  std::vector<char> outside(static_cast<std::size_t>(n), 0);
  auto find = [&root](int i) {
    while (root[static_cast<std::size_t>(i)] != i) {
      i = root[static_cast<std::size_t>(i)] =
          root[static_cast<std::size_t>(root[static_cast<std::size_t>(i)])];
    }
    return i;
  };
  const int deckNode = n;
  for (int i = 0; i < n; ++i) {
    members[static_cast<std::size_t>(i)]->rideIndex_ = i;
  }
  auto nodeOf = [&carrier, deckNode](const btCollisionObject* o) {
    const auto* tag = static_cast<const PhysicsTag*>(o->getUserPointer());
    if (tag == nullptr || (tag->collider != nullptr && tag->collider->isTrigger)) {
      return -2;  // not a solid
    }
    if (tag->body == &carrier) {
      return deckNode;
    }
    return tag->body != nullptr && tag->body->rideIndex_ >= 0 ? tag->body->rideIndex_ : -1;
  };
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    bool touching = false;
    for (int p = 0; p < m->getNumContacts() && !touching; ++p) {
      touching = m->getContactPoint(p).getDistance() <= kRestDistance;
    }
    if (!touching) {
      continue;
    }
    const int a = nodeOf(m->getBody0());
    const int b = nodeOf(m->getBody1());
    if (a == -2 || b == -2 || (a < 0 && b < 0) || (a == deckNode && b < 0) ||
        (b == deckNode && a < 0)) {
      continue;
    }
    if (a < 0 || b < 0) {
      outside[static_cast<std::size_t>(a < 0 ? b : a)] = 1;
      continue;
    }
    root[static_cast<std::size_t>(find(a))] = find(b);
  }
  for (Rigidbody* r : members) {
    r->rideIndex_ = -1;
  }

  aboard.clear();
  bool still = true;
  // The first step of lying still notes where every piece lies on the deck.
  const bool first = carrier.settledSteps_ == 0;
  const btTransform toDeck = deck.getWorldTransform().inverse();
  for (Rigidbody* r : members) {
    const btTransform inDeck = toDeck * r->body_->getWorldTransform();
    if (first) {
      r->rideOffset_ = ToGlm(inDeck.getOrigin());
      r->rideRotation_ = ToGlm(inDeck.getRotation());
    }
  }
  const int deckRoot = find(deckNode);
  for (int i = 0; i < n; ++i) {
    if (find(i) != deckRoot) {
      continue;  // not on this deck (fallen off, or never loaded)
    }
    Rigidbody* r = members[static_cast<std::size_t>(i)];
    aboard.push_back(r);
    if (outside[static_cast<std::size_t>(i)] != 0) {
      still = false;
      continue;
    }
    const btRigidBody& piece = *r->body_;
    const glm::vec3 offset = ToGlm(piece.getCenterOfMassPosition()) - motion.com;
    const btTransform inDeck = toDeck * piece.getWorldTransform();
    const float drift = glm::length(ToGlm(inDeck.getOrigin()) - r->rideOffset_);
    const float turn =
        2.0F * std::acos(std::min(
                   1.0F, std::abs(glm::dot(ToGlm(inDeck.getRotation()), r->rideRotation_))));
    const float limit = MoveLimit(piece, *r->compound_, deck);
    if (drift > kStillDrift || turn > kStillTurn ||
        SideShare(motion.PointAccel(offset), g, motion.up) > kSettleShare * limit) {
      still = false;
    }
  }
  return still && !aboard.empty();
}

bool PhysicsWorld::LoadMustWake(Rigidbody& carrier, const std::vector<Rigidbody*>& riders,
                                float dt) const {
  if (!carrier.inWorld_ || carrier.kinematic_) {
    return true;
  }
  const btRigidBody& deck = *carrier.body_;
  const glm::vec3 g = gravity();
  const CarrierMotion motion = MotionOf(deck, carrier.lastVelocity_, carrier.lastAngular_, dt);
  const btMatrix3x3& basis = deck.getWorldTransform().getBasis();
  for (const Rigidbody* r : riders) {
    const glm::vec3 offset = ToGlm(basis * ToBt(r->rideOffset_));
    if (SideShare(motion.PointAccel(offset), g, motion.up) > kWakeShare * r->rideLimit_) {
      return true;
    }
  }
  // Anything that comes near the load may touch it.
  const btTransform& t = deck.getWorldTransform();
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  btVector3 hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 c((corner & 1) != 0 ? carrier.rideBoundsHi_.x : carrier.rideBoundsLo_.x,
                      (corner & 2) != 0 ? carrier.rideBoundsHi_.y : carrier.rideBoundsLo_.y,
                      (corner & 4) != 0 ? carrier.rideBoundsHi_.z : carrier.rideBoundsLo_.z);
    const btVector3 w = t * ToBt(c);
    lo.setMin(w);
    hi.setMax(w);
  }
  const btVector3 margin(kNearMargin, kNearMargin, kNearMargin);
  NearLoad near(&deck);
  world_->getBroadphase()->aabbTest(lo - margin, hi + margin, near);
  return near.found;
}

void PhysicsWorld::StartRiding(Rigidbody& carrier, const std::vector<Rigidbody*>& riders) {
  btRigidBody& deck = *carrier.body_;
  const btTransform toDeck = deck.getWorldTransform().inverse();
  glm::vec3 lo(1e9F);
  glm::vec3 hi(-1e9F);
  for (Rigidbody* r : riders) {
    btRigidBody& piece = *r->body_;
    const btTransform inDeck = toDeck * piece.getWorldTransform();
    r->rideOffset_ = ToGlm(inDeck.getOrigin());
    r->rideLimit_ = MoveLimit(piece, *r->compound_, deck);
    btVector3 blo;
    btVector3 bhi;
    r->compound_->getAabb(inDeck, blo, bhi);
    lo = glm::min(lo, ToGlm(blo));
    hi = glm::max(hi, ToGlm(bhi));
    // The deck carries the piece's mass at its place: its own inertia, turned into the
    // deck's axes (a log lies along the truck whichever way it was built), and the offset's.
    const glm::vec3 d = r->rideOffset_;
    const glm::vec3 principal = ToGlm(piece.getLocalInertia());
    const btMatrix3x3& turn = inDeck.getBasis();
    glm::vec3 own(0.0F);
    for (int k = 0; k < 3; ++k) {
      for (int j = 0; j < 3; ++j) {
        own[k] += turn[k][j] * turn[k][j] * principal[j];
      }
    }
    const glm::vec3 offsetInertia = r->mass_ * (glm::vec3(glm::dot(d, d)) - d * d);
    carrier.carriedMass_ += r->mass_;
    carrier.carriedInertia_ += own + offsetInertia;
    // Its drag slows its own momentum: linear drag also its swing about the deck's centre.
    carrier.carriedDrag_ += r->mass_ * r->drag_;
    carrier.carriedAngularDrag_ += own * r->angularDrag_ + offsetInertia * r->drag_;
    world_->removeRigidBody(&piece);
    r->inWorld_ = false;
    r->riding_ = true;
    r->carrier_ = &carrier;
    r->gameObject().ClearDrawnPose();
  }
  carrier.rideBoundsLo_ = lo;
  carrier.rideBoundsHi_ = hi;
  carrier.ApplyMassProperties();
}

void PhysicsWorld::ReleaseRiders(Rigidbody& carrier, bool withLastVelocity) {
  const btRigidBody& deck = *carrier.body_;
  // Woken by the carrier's motion, the load still moves as the deck did before it changed.
  const bool last = withLastVelocity && carrier.hasLast_;
  const glm::vec3 v = last ? carrier.lastVelocity_ : ToGlm(deck.getLinearVelocity());
  const glm::vec3 w = last ? carrier.lastAngular_ : ToGlm(deck.getAngularVelocity());
  const glm::vec3 com = ToGlm(deck.getCenterOfMassPosition());
  for (Rigidbody* r : settlers_) {
    if (!r->riding_ || r->carrier_ != &carrier) {
      continue;
    }
    GameObject& o = r->gameObject();
    const glm::vec3 p = physics::Finite(o.WorldPosition());
    const glm::quat q = physics::SafeRotation(o.WorldRotation());
    const glm::vec3 at = p + q * r->centerOfMass_;
    btRigidBody& piece = *r->body_;
    const btTransform t = ToBt(at, q);
    piece.setWorldTransform(t);
    piece.setInterpolationWorldTransform(t);
    piece.setLinearVelocity(ToBt(v + glm::cross(w, at - com)));
    piece.setAngularVelocity(ToBt(w));
    piece.clearForces();
    world_->addRigidBody(&piece, r->layer_, MaskFor(r->layer_));
    r->inWorld_ = true;
    r->riding_ = false;
    r->carrier_ = nullptr;
    r->ApplyFlags();
    piece.activate(true);
    r->writtenPosition_ = p;
    r->writtenRotation_ = q;
    r->stepStartPosition_ = p;
    r->stepStartRotation_ = q;
    r->preStepCom_ = at;
    r->preStepRotation_ = q;
    r->preStepVelocity_ = ToGlm(piece.getLinearVelocity());
  }
  carrier.carriedMass_ = 0.0F;
  carrier.carriedInertia_ = glm::vec3(0.0F);
  carrier.carriedDrag_ = 0.0F;
  carrier.carriedAngularDrag_ = glm::vec3(0.0F);
  carrier.settledSteps_ = 0;
  carrier.ApplyMassProperties();
}

void PhysicsWorld::UpdateRiders(float dt) {
  stats_.riding = 0;
  if (settlers_.empty()) {
    return;
  }
  // The loads by carrier, in the order their pieces joined.
  std::vector<std::pair<Rigidbody*, std::vector<Rigidbody*>>> loads;
  for (Rigidbody* r : settlers_) {
    if (!r->riding_ && (!r->inWorld_ || r->kinematic_)) {
      continue;
    }
    Rigidbody* carrier = CarrierOf(*r);
    if (carrier == nullptr || !Under(r->gameObject(), carrier->gameObject())) {
      continue;
    }
    auto it = std::find_if(loads.begin(), loads.end(),
                           [carrier](const auto& load) { return load.first == carrier; });
    if (it == loads.end()) {
      loads.emplace_back(carrier, std::vector<Rigidbody*>{});
      it = std::prev(loads.end());
    }
    it->second.push_back(r);
  }
  std::vector<Rigidbody*> aboard;
  for (auto& [carrier, members] : loads) {
    if (!carrier->inWorld_ || carrier->kinematic_) {
      if (carrier->carriedMass_ > 0.0F) {
        ReleaseRiders(*carrier, false);
      }
      carrier->hasLast_ = false;
      continue;
    }
    aboard.clear();
    for (Rigidbody* r : members) {
      if (r->riding_) {
        aboard.push_back(r);
      }
    }
    if (!aboard.empty()) {
      if (LoadMustWake(*carrier, aboard, dt)) {
        ReleaseRiders(*carrier, true);
      }
    } else if (carrier->hasLast_ && LoadLiesStill(*carrier, members, aboard, dt)) {
      if (++carrier->settledSteps_ >= kSettleSteps) {
        StartRiding(*carrier, aboard);
      }
    } else {
      carrier->settledSteps_ = 0;
    }
    for (const Rigidbody* r : members) {
      stats_.riding += r->riding_ ? 1 : 0;
    }
    const glm::vec3 velocity = ToGlm(carrier->body_->getLinearVelocity());
    carrier->lastAccel_ =
        carrier->hasLast_ ? (velocity - carrier->lastVelocity_) / dt : glm::vec3(0.0F);
    carrier->lastVelocity_ = velocity;
    carrier->lastAngular_ = ToGlm(carrier->body_->getAngularVelocity());
    carrier->hasLast_ = true;
  }
}

}  // namespace bv
