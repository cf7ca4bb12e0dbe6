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
// A riding load wakes once a loose one would have slid or tipped as far.
constexpr float kStillDrift = 0.01F;
constexpr float kStillTurn = 0.01F;
// A loose load on a truck creeps well before friction gives way: the truck's wheels push its
// body after the contacts are solved, and the solver holds a stack of pieces only so far. So
// a riding load also wakes once the deck's push has used this share of what would make a
// piece slide or tip for this many steps in a row: pulling away or braking hard, not a
// single jolt (whose small slide the loose piece's own slide above follows).
constexpr float kWakeShare = 0.75F;
constexpr int kWakeSteps = 3;
// Contact points this near count as resting on one another (m).
constexpr float kRestDistance = 0.02F;
// Another body this near the riding load's bounds wakes it (m).
constexpr float kNearMargin = 0.15F;

/// What the deck must push a piece with, per kilogram, for it to move with the deck at
/// acceleration `accel`, split into the push into the deck and the sideways part friction
/// must supply (m/s², world).
struct DeckPush {
  float into = 0.0F;
  glm::vec3 side{0.0F};
};

DeckPush PushOn(const glm::vec3& accel, const glm::vec3& gravity, const glm::vec3& up) {
  const glm::vec3 push = accel - gravity;
  DeckPush p;
  p.into = glm::dot(push, up);
  p.side = push - up * p.into;
  return p;
}

/// The share of what would make the piece slide (friction) or tip (half its footing over the
/// height of its centre of mass) that the push sideways uses. Large when the deck pushes
/// away or not at all (upside down, falling).
float ShareUsed(const DeckPush& p, const RideHold& h) {
  if (p.into <= 1e-3F) {
    return 1e9F;
  }
  const float tip = h.height > 1e-3F ? h.footing / h.height : 1e9F;
  const float limit = std::min(h.friction, tip);
  return limit > 1e-6F ? glm::length(p.side) / p.into / limit : 1e9F;
}

/// One step of a loose piece on the deck under push `p`: it sticks while friction holds it
/// and slides against kinetic friction once it cannot, and it tips about its footing's edge
/// while the push sideways, at its centre of mass, outweighs the push into the deck. A
/// single jolt of the deck (a tyre's kick, a gear change) moves it by a hair; a push kept up
/// moves it on. `sideInDeck` is `p.side` in the deck's frame.
void FollowLoosePiece(RideHold& r, const DeckPush& p, const glm::vec3& sideInDeck, float dt) {
  const float grip = r.friction * std::max(p.into, 0.0F);
  const glm::vec3 before = r.slipVelocity;
  glm::vec3 v = before;
  const float speed = glm::length(v);
  const float side = glm::length(sideInDeck);
  if (speed < 1e-5F) {
    // At rest on the deck: moves only with what friction cannot hold, the way the deck's
    // push points (the piece lags behind the deck).
    v = side > grip ? -sideInDeck * ((side - grip) / side * dt) : glm::vec3(0.0F);
  } else {
    v += (-sideInDeck - v / speed * grip) * dt;
    if (glm::dot(v, before) <= 0.0F) {
      v = glm::vec3(0.0F);  // friction stopped it within the step
    }
  }
  r.slipVelocity = v;
  r.slip += (before + v) * (0.5F * dt);

  // Tipping, about the edge the push leans it over (per kilogram): the torque of the push
  // sideways over the centre's height less the push into the deck over the half footing,
  // against the inertia of a box about its edge.
  if (r.height > 1e-3F) {
    const float torque = side * r.height - std::max(p.into, 0.0F) * r.footing;
    const float inertia = 4.0F / 3.0F * (r.height * r.height + r.footing * r.footing);
    if (r.tilt > 0.0F || torque > 0.0F) {
      r.tiltRate += torque / inertia * dt;
      r.tilt += r.tiltRate * dt;
      if (r.tilt <= 0.0F) {
        r.tilt = 0.0F;
        r.tiltRate = 0.0F;
      }
    }
  }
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

/// What holds a piece on the deck: the friction of the pair (as Bullet combines it), and for
/// tipping the height of its centre of mass over its base and its narrowest half footing.
void NoteHold(RideHold& r, const btRigidBody& piece, const btCompoundShape& shape,
              const btRigidBody& deck) {
  r.friction = piece.getFriction() * deck.getFriction();
  btVector3 lo;
  btVector3 hi;
  // The piece's centre of mass is its shape's origin.
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  r.height = std::max(0.0F, -lo.y());
  r.footing = std::max(0.0F, std::min({-lo.x(), hi.x(), -lo.z(), hi.z()}));
}

/// Whether a body other than the deck and the load itself comes within `kNearMargin` of the
/// load's bounds (`lo`, `hi`, deck frame) or may within the next two steps, moving as it moves
/// now relative to the deck. Bodies are judged by their bounds in the deck's frame: traffic
/// beside a truck on a bend is as near as it is, not as near as its world box.
struct NearLoad : btBroadphaseAabbCallback {
  NearLoad(const btRigidBody& deck, const glm::vec3& lo, const glm::vec3& hi,
           const std::vector<const btCollisionObject*>& load, float dt)
      : deck_(deck),
        toDeck_(deck.getWorldTransform().inverse()),
        lo_(lo),
        hi_(hi),
        load_(load),
        ahead_(2.0F * dt) {}

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const int group = proxy->m_collisionFilterGroup;
    if (o == &deck_ || (group & (layers::kDynamic | layers::kVehicle)) == 0 ||
        !o->hasContactResponse() || std::find(load_.begin(), load_.end(), o) != load_.end()) {
      return true;
    }
    btVector3 blo;
    btVector3 bhi;
    o->getCollisionShape()->getAabb(toDeck_ * o->getWorldTransform(), blo, bhi);
    glm::vec3 a = ToGlm(blo);
    glm::vec3 b = ToGlm(bhi);
    if (const btRigidBody* body = btRigidBody::upcast(o)) {
      const btVector3 at = body->getCenterOfMassPosition();
      const btVector3 rel = body->getLinearVelocity() -
                            deck_.getVelocityInLocalPoint(at - deck_.getCenterOfMassPosition());
      const glm::vec3 sweep = ToGlm(toDeck_.getBasis() * rel) * ahead_;
      a = glm::min(a, a + sweep);
      b = glm::max(b, b + sweep);
    }
    const glm::vec3 m(kNearMargin);
    found = glm::all(glm::lessThanEqual(a, hi_ + m)) && glm::all(glm::lessThanEqual(lo_ - m, b));
    return !found;
  }

  const btRigidBody& deck_;
  btTransform toDeck_;
  glm::vec3 lo_;
  glm::vec3 hi_;
  const std::vector<const btCollisionObject*>& load_;
  float ahead_;
  bool found = false;
};

/// Whether anything comes near the load lying in `lo`..`hi` on the deck (see NearLoad).
bool SomethingNear(btBroadphaseInterface& broadphase, const btRigidBody& deck, const glm::vec3& lo,
                   const glm::vec3& hi, const std::vector<const btCollisionObject*>& load,
                   float dt) {
  // The broadphase is asked for the world box round the deck-frame bounds, grown by how far
  // the deck moves in the next two steps (a standing car ahead does not move towards it).
  const btTransform& t = deck.getWorldTransform();
  btVector3 wlo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  btVector3 whi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 c((corner & 1) != 0 ? hi.x : lo.x, (corner & 2) != 0 ? hi.y : lo.y,
                      (corner & 4) != 0 ? hi.z : lo.z);
    const btVector3 w = t * ToBt(c);
    wlo.setMin(w);
    whi.setMax(w);
  }
  const float reach = kNearMargin + (deck.getLinearVelocity().length() +
                                     deck.getAngularVelocity().length() *
                                         glm::length(glm::max(glm::abs(lo), glm::abs(hi)))) *
                                        2.0F * dt;
  const btVector3 grow(reach, reach, reach);
  NearLoad near(deck, lo, hi, load, dt);
  broadphase.aabbTest(wlo - grow, whi + grow, near);
  return near.found;
}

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
                                 std::vector<Rigidbody*>& aboard, float dt, bool& held) {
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
  // Whether the deck holds the load now matters only once it has lain still long enough.
  const bool deciding = carrier.settledSteps_ + 1 >= kSettleSteps;
  held = deciding;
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
  glm::vec3 lo(BT_LARGE_FLOAT);
  glm::vec3 hi(-BT_LARGE_FLOAT);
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
    if (drift > kStillDrift || turn > kStillTurn) {
      still = false;
    }
    if (!deciding) {
      continue;
    }
    btVector3 plo;
    btVector3 phi;
    r->compound_->getAabb(inDeck, plo, phi);
    lo = glm::min(lo, ToGlm(plo));
    hi = glm::max(hi, ToGlm(phi));
    NoteHold(r->hold_, piece, *r->compound_, deck);
    held =
        held && ShareUsed(PushOn(motion.PointAccel(offset), g, motion.up), r->hold_) <= kWakeShare;
  }
  if (!still || aboard.empty()) {
    return false;
  }
  // Riding would end at once with another body near the load (traffic alongside).
  if (held) {
    std::vector<const btCollisionObject*> load;
    load.reserve(aboard.size());
    for (const Rigidbody* r : aboard) {
      load.push_back(r->body_.get());
    }
    held = !SomethingNear(*world_->getBroadphase(), deck, lo, hi, load, dt);
  }
  return true;
}

bool PhysicsWorld::LoadMustWake(Rigidbody& carrier, const std::vector<Rigidbody*>& riders,
                                float dt) {
  if (!carrier.inWorld_ || carrier.kinematic_) {
    return true;
  }
  const btRigidBody& deck = *carrier.body_;
  const glm::vec3 g = gravity();
  const CarrierMotion motion = MotionOf(deck, carrier.lastVelocity_, carrier.lastAngular_, dt);
  const btMatrix3x3& basis = deck.getWorldTransform().getBasis();
  const btMatrix3x3 toDeck = basis.transpose();
  bool moved = false;
  float share = 0.0F;
  for (Rigidbody* r : riders) {
    const glm::vec3 offset = ToGlm(basis * ToBt(r->rideOffset_));
    const DeckPush push = PushOn(motion.PointAccel(offset), g, motion.up);
    if (push.into <= 1e-3F) {
      return true;  // nothing holds it on the deck
    }
    FollowLoosePiece(r->hold_, push, ToGlm(toDeck * ToBt(push.side)), dt);
    moved = moved || glm::length(r->hold_.slip) > kStillDrift || r->hold_.tilt > kStillTurn;
    share = std::max(share, ShareUsed(push, r->hold_));
  }
  carrier.pushedSteps_ = share > kWakeShare ? carrier.pushedSteps_ + 1 : 0;
  if (moved || carrier.pushedSteps_ >= kWakeSteps) {
    return true;
  }
  // Anything that comes near the load may touch it.
  return SomethingNear(*world_->getBroadphase(), deck, carrier.rideBoundsLo_, carrier.rideBoundsHi_,
                       {}, dt);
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
    r->hold_ = RideHold{};
    NoteHold(r->hold_, piece, *r->compound_, deck);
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
  carrier.pushedSteps_ = 0;
  carrier.ApplyMassProperties();
}

void PhysicsWorld::ReleaseRiders(Rigidbody& carrier, bool withSlip) {
  const btRigidBody& deck = *carrier.body_;
  const glm::vec3 v = ToGlm(deck.getLinearVelocity());
  const glm::vec3 w = ToGlm(deck.getAngularVelocity());
  const glm::vec3 com = ToGlm(deck.getCenterOfMassPosition());
  const btMatrix3x3& basis = deck.getWorldTransform().getBasis();
  for (Rigidbody* r : settlers_) {
    if (!r->riding_ || r->carrier_ != &carrier) {
      continue;
    }
    GameObject& o = r->gameObject();
    const glm::vec3 p = physics::Finite(o.WorldPosition());
    const glm::quat q = physics::SafeRotation(o.WorldRotation());
    // Woken by the carrier's motion, a piece carries on as the loose one would: from where
    // it would have slid to on the deck, still sliding. (Little more than a still load's
    // drift: should that sink it into a neighbour or a wall, the solver eases it out.)
    const glm::vec3 slip = withSlip ? ToGlm(basis * ToBt(r->hold_.slip)) : glm::vec3(0.0F);
    const glm::vec3 sliding =
        withSlip ? ToGlm(basis * ToBt(r->hold_.slipVelocity)) : glm::vec3(0.0F);
    const glm::vec3 at = p + q * r->centerOfMass_ + slip;
    btRigidBody& piece = *r->body_;
    const btTransform t = ToBt(at, q);
    piece.setWorldTransform(t);
    piece.setInterpolationWorldTransform(t);
    piece.setLinearVelocity(ToBt(v + glm::cross(w, at - com) + sliding));
    piece.setAngularVelocity(ToBt(w));
    piece.clearForces();
    world_->addRigidBody(&piece, r->layer_, MaskFor(r->layer_));
    r->inWorld_ = true;
    r->riding_ = false;
    r->carrier_ = nullptr;
    r->ApplyFlags();
    piece.activate(true);
    r->hold_ = RideHold{};
    // The object stays where it rode until the step writes the body's pose back.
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
  bool held = false;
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
    } else if (carrier->hasLast_ && LoadLiesStill(*carrier, members, aboard, dt, held)) {
      // A jolt that the load rides out does not start the count again; the load only waits
      // for a moment when the deck holds all of it.
      carrier->settledSteps_ = std::min(carrier->settledSteps_ + 1, kSettleSteps);
      if (carrier->settledSteps_ >= kSettleSteps && held) {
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
