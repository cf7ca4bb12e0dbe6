#include "platform/traffic/traffic_registry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

#include "platform/engine/engine.h"
#include "platform/physics/collision_layers.h"
#include "platform/physics/physics_tag.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/lane.h"

namespace bv {

namespace {

// Grid cells (m) and buckets of the members' middles.
constexpr float kCell = 16.0F;
constexpr int kBuckets = 1024;
// The look's corridor follows the lane in straight pieces this long (m): round a 40 m bend a
// piece strays 8 cm from the lane.
constexpr float kPiece = 5.0F;
// Boxes grow by this much (m) for the overlap check: contacts begin before shapes touch.
constexpr float kOverlapMargin = 0.1F;
// Traffic farther apart in height than this (m) is on another level (a bridge over a road).
constexpr float kOtherLevel = 3.0F;
// The band over the ground (m) in which other solids are in the way, as high as a car.
constexpr float kBandLow = 0.4F;
constexpr float kBandHigh = 1.6F;

std::int64_t CellKey(int cx, int cz) {
  return (static_cast<std::int64_t>(cx) << 32) ^
         static_cast<std::int64_t>(static_cast<std::uint32_t>(cz));
}

int CellIndex(float v) {
  return static_cast<int>(std::floor(v / kCell));
}

int Bucket(int cx, int cz) {
  const auto h =
      static_cast<std::uint32_t>(cx) * 73856093U ^ static_cast<std::uint32_t>(cz) * 19349663U;
  return static_cast<int>(h % static_cast<std::uint32_t>(kBuckets));
}

glm::vec2 RightOf(const glm::vec2& f) {
  return {f.y, -f.x};
}

std::array<glm::vec2, 4> Corners(const glm::vec2& centre, const glm::vec2& forward,
                                 float halfLength, float halfWidth) {
  const glm::vec2 f = forward * halfLength;
  const glm::vec2 r = RightOf(forward) * halfWidth;
  return {centre + f + r, centre + f - r, centre - f - r, centre - f + r};
}

std::array<glm::vec2, 4> Corners(const TrafficRegistry::Box& b, float grow = 0.0F) {
  return Corners(b.centre, b.forward, b.halfLength + grow, b.halfWidth + grow);
}

/// Where a shape with these corners first reaches into a straight piece of corridor from `a`
/// along unit `d` for `length` metres, `halfWidth` either side: metres from `a`, or < 0.
float EntersPiece(const std::array<glm::vec2, 4>& corners, const glm::vec2& a, const glm::vec2& d,
                  float length, float halfWidth) {
  const glm::vec2 r = RightOf(d);
  float uLo = 1e30F;
  float uHi = -1e30F;
  float vLo = 1e30F;
  float vHi = -1e30F;
  for (const glm::vec2& q : corners) {
    const glm::vec2 rel = q - a;
    const float u = glm::dot(rel, d);
    const float v = glm::dot(rel, r);
    uLo = std::min(uLo, u);
    uHi = std::max(uHi, u);
    vLo = std::min(vLo, v);
    vHi = std::max(vHi, v);
  }
  if (vHi <= -halfWidth || vLo >= halfWidth || uHi <= 0.0F || uLo >= length) {
    return -1.0F;
  }
  return std::max(0.0F, uLo);
}

/// Whether two convex quadrilaterals (rectangles) overlap: no axis of either separates them.
bool RectanglesOverlap(const std::array<glm::vec2, 4>& a, const std::array<glm::vec2, 4>& b) {
  for (const auto* shape : {&a, &b}) {
    for (int e = 0; e < 2; ++e) {
      const glm::vec2 edge = (*shape)[e + 1] - (*shape)[e];
      const glm::vec2 axis = RightOf(edge);
      float aLo = 1e30F;
      float aHi = -1e30F;
      float bLo = 1e30F;
      float bHi = -1e30F;
      for (const glm::vec2& q : a) {
        aLo = std::min(aLo, glm::dot(q, axis));
        aHi = std::max(aHi, glm::dot(q, axis));
      }
      for (const glm::vec2& q : b) {
        bLo = std::min(bLo, glm::dot(q, axis));
        bHi = std::max(bHi, glm::dot(q, axis));
      }
      if (aHi <= bLo || bHi <= aLo) {
        return false;
      }
    }
  }
  return true;
}

/// A solid that is not traffic (the player's truck, loose bodies), as its broadphase bounds.
struct Solid {
  std::array<glm::vec2, 4> corners;
  glm::vec2 centre{0.0F};
  glm::vec2 velocity{0.0F};
};

/// The solids other than traffic whose bounds meet a box, from the broadphase (no contact
/// search, no sweep).
class SolidsIn : public btBroadphaseAabbCallback {
 public:
  explicit SolidsIn(int groups) : groups_(groups) {}
  bool process(const btBroadphaseProxy* proxy) override {
    if ((proxy->m_collisionFilterGroup & groups_) == 0) {
      return true;
    }
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* tag = static_cast<const PhysicsTag*>(object->getUserPointer());
    if (tag == nullptr || tag->body == nullptr || !object->hasContactResponse() ||
        tag->body->gameObject().CompareTag("Traffic")) {
      return true;
    }
    Solid s;
    const btVector3& lo = proxy->m_aabbMin;
    const btVector3& hi = proxy->m_aabbMax;
    s.corners = {glm::vec2(lo.x(), lo.z()), glm::vec2(hi.x(), lo.z()), glm::vec2(hi.x(), hi.z()),
                 glm::vec2(lo.x(), hi.z())};
    s.centre = (s.corners[0] + s.corners[2]) * 0.5F;
    const glm::vec3 v = tag->body->velocity();
    s.velocity = {v.x, v.z};
    found.push_back(s);
    return true;
  }
  std::vector<Solid> found;

 private:
  int groups_;
};

std::vector<Solid> SolidsBetween(const PhysicsWorld* world, const glm::vec3& lo,
                                 const glm::vec3& hi, int groups) {
  SolidsIn in(groups);
  if (world != nullptr) {
    auto& w = const_cast<PhysicsWorld*>(world)->bullet();
    w.getBroadphase()->aabbTest(btVector3(lo.x, lo.y, lo.z), btVector3(hi.x, hi.y, hi.z), in);
  }
  return std::move(in.found);
}

/// Whether something with its middle at `other` is behind the one at `self` heading along
/// `forward` (ties go by id: of two overlapped at the same place one gives way).
bool Behind(const glm::vec2& self, const glm::vec2& forward, const glm::vec2& other,
            std::uint64_t selfId, std::uint64_t otherId) {
  const float ahead = glm::dot(other - self, forward);
  return ahead < -0.01F || (ahead <= 0.01F && otherId < selfId);
}

}  // namespace

TrafficRegistry& TrafficRegistry::Of(Engine& engine) {
  if (auto* existing = engine.GetService<TrafficRegistry>()) {
    return *existing;
  }
  TrafficRegistry& registry = engine.SetService(std::make_shared<TrafficRegistry>(engine));
  TrafficRegistry* r = &registry;
  // After physics has placed the bodies it moves.
  engine.AddPhysicsFrameHook(
      [r] { r->PlaceDrawnPoses(static_cast<float>(r->engine_->time().fixedFraction)); });
  return registry;
}

TrafficRegistry* TrafficRegistry::Find(const Engine& engine) {
  return engine.GetService<TrafficRegistry>();
}

TrafficRegistry::TrafficRegistry(Engine& engine) : engine_(&engine), heads_(kBuckets, -1) {}

std::size_t TrafficRegistry::Join() {
  std::size_t slot = members_.size();
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    members_.emplace_back();
  }
  members_[slot] = Member{};
  members_[slot].live = true;
  gridStep_ = ~std::uint64_t{0};
  return slot;
}

void TrafficRegistry::Leave(std::size_t slot) {
  if (slot >= members_.size() || !members_[slot].live) {
    return;
  }
  members_[slot] = Member{};
  free_.push_back(slot);
  gridStep_ = ~std::uint64_t{0};
}

void TrafficRegistry::Note(std::size_t slot, const Box& box) {
  if (slot < members_.size() && members_[slot].live) {
    members_[slot].box = box;
  }
}

void TrafficRegistry::NoteDrawn(std::size_t slot, GameObject* object, bool moved,
                                const glm::vec3& fromPosition, const glm::quat& fromRotation) {
  if (slot >= members_.size() || !members_[slot].live) {
    return;
  }
  Member& m = members_[slot];
  m.drawn = moved ? object : nullptr;
  if (moved && object != nullptr) {
    m.fromPosition = fromPosition;
    m.fromRotation = fromRotation;
    m.toPosition = object->WorldPosition();
    m.toRotation = object->WorldRotation();
  }
}

void TrafficRegistry::PlaceDrawnPoses(float fraction) {
  const float f = std::clamp(std::isfinite(fraction) ? fraction : 1.0F, 0.0F, 1.0F);
  for (const Member& m : members_) {
    if (!m.live || m.drawn == nullptr) {
      continue;
    }
    GameObject& o = *m.drawn;
    // Moved from code since its step: drawn where it is.
    if (o.WorldPosition() != m.toPosition || o.WorldRotation() != m.toRotation) {
      continue;
    }
    o.SetDrawnPose(glm::mix(m.fromPosition, m.toPosition, f),
                   glm::slerp(m.fromRotation, m.toRotation, f));
  }
}

void TrafficRegistry::BuildGrid() {
  const double dt = engine_->time().fixedDelta > 0.0 ? engine_->time().fixedDelta : 0.02;
  const auto step = static_cast<std::uint64_t>(std::llround(engine_->time().fixedTime / dt));
  if (step == gridStep_) {
    return;
  }
  gridStep_ = step;
  std::fill(heads_.begin(), heads_.end(), -1);
  next_.assign(members_.size(), -1);
  cellOf_.assign(members_.size(), 0);
  largest_ = 0.0F;
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const Member& m = members_[i];
    if (!m.live) {
      continue;
    }
    const int cx = CellIndex(m.box.centre.x);
    const int cz = CellIndex(m.box.centre.y);
    const int b = Bucket(cx, cz);
    cellOf_[i] = CellKey(cx, cz);
    next_[i] = heads_[b];
    heads_[b] = static_cast<int>(i);
    largest_ = std::max(largest_, std::hypot(m.box.halfLength, m.box.halfWidth));
  }
}

template <typename Visit>
void TrafficRegistry::ForEachNear(const glm::vec2& lo, const glm::vec2& hi,
                                  const Visit& visit) const {
  const int x0 = CellIndex(lo.x - largest_);
  const int x1 = CellIndex(hi.x + largest_);
  const int z0 = CellIndex(lo.y - largest_);
  const int z1 = CellIndex(hi.y + largest_);
  for (int cx = x0; cx <= x1; ++cx) {
    for (int cz = z0; cz <= z1; ++cz) {
      const std::int64_t key = CellKey(cx, cz);
      for (int i = heads_[Bucket(cx, cz)]; i >= 0; i = next_[i]) {
        if (cellOf_[i] == key) {
          visit(static_cast<std::size_t>(i));
        }
      }
    }
  }
}

TrafficRegistry::Seen TrafficRegistry::Look(std::size_t slot, const Lane& lane, float position,
                                            float reach, float halfWidth, const PhysicsWorld* world,
                                            bool farOnly) {
  Seen seen;
  if (slot >= members_.size() || !members_[slot].live || lane.empty() || !(reach > 0.0F)) {
    return seen;
  }
  BuildGrid();
  const Box self = members_[slot].box;
  const float halfLength = self.halfLength;
  // The traffic that may be in the way: round the vehicle, within the corridor's reach.
  const float around = 2.0F * halfLength + reach + halfWidth;
  candidates_.clear();
  ForEachNear(self.centre - glm::vec2(around), self.centre + glm::vec2(around), [&](std::size_t i) {
    const Box& other = members_[i].box;
    if (i != slot && other.rig != self.rig && (!farOnly || other.far) &&
        std::abs(other.y - self.y) <= kOtherLevel &&
        !Behind(self.centre, self.forward, other.centre, self.object, other.object)) {
      candidates_.push_back(i);
    }
  });
  if (farOnly && candidates_.empty()) {
    return seen;  // the usual case near the player: nothing far round it
  }
  // The corridor from the rear: what stands inside the vehicle's front half is ahead of it
  // too (far traffic meets no far traffic, so it may stand there).
  const float from = position - halfLength;
  const float length = 2.0F * halfLength + reach;
  const int pieces = std::max(1, static_cast<int>(std::ceil(length / kPiece)));
  std::vector<glm::vec2> points;
  points.reserve(static_cast<std::size_t>(pieces) + 1);
  glm::vec2 lo(1e30F);
  glm::vec2 hi(-1e30F);
  for (int k = 0; k <= pieces; ++k) {
    const float s = from + length * static_cast<float>(k) / static_cast<float>(pieces);
    const glm::vec3 p = lane.PointAt(s);
    points.emplace_back(p.x, p.z);
    lo = glm::min(lo, points.back());
    hi = glm::max(hi, points.back());
  }
  lo -= glm::vec2(halfWidth);
  hi += glm::vec2(halfWidth);
  const float pieceLength = length / static_cast<float>(pieces);
  // The first place along the corridor (m from the vehicle's middle) where `corners` reach
  // into it, or a large number.
  auto firstReach = [&](const std::array<glm::vec2, 4>& corners, glm::vec2& along) {
    for (int k = 0; k < pieces; ++k) {
      const glm::vec2 a = points[static_cast<std::size_t>(k)];
      const glm::vec2 b = points[static_cast<std::size_t>(k) + 1];
      const float l = glm::length(b - a);
      if (l < 1e-3F) {
        continue;  // past the end of an open lane
      }
      const glm::vec2 d = (b - a) / l;
      const float in = EntersPiece(corners, a, d, l, halfWidth);
      if (in >= 0.0F) {
        along = d;
        return -halfLength + pieceLength * static_cast<float>(k) + in;
      }
    }
    return 1e30F;
  };
  auto take = [&](float at, const glm::vec2& along, const glm::vec2& velocity) {
    const float gap = std::max(0.0F, at - halfLength);
    if (gap < seen.gap) {
      seen.gap = gap;
      seen.speed = glm::dot(velocity, along);
    }
  };
  for (const std::size_t i : candidates_) {
    const Box& other = members_[i].box;
    glm::vec2 along(0.0F);
    const float at = firstReach(Corners(other), along);
    if (at < 1e29F) {
      take(at, along, other.velocity);
    }
  }
  if (farOnly) {
    return seen;
  }
  const auto solids =
      SolidsBetween(world, {lo.x, self.y + kBandLow, lo.y}, {hi.x, self.y + kBandHigh, hi.y},
                    layers::kVehicle | layers::kDynamic);
  for (const Solid& s : solids) {
    if (Behind(self.centre, self.forward, s.centre, 0, 1)) {
      continue;
    }
    glm::vec2 along(0.0F);
    const float at = firstReach(s.corners, along);
    if (at < 1e29F) {
      take(at, along, s.velocity);
    }
  }
  return seen;
}

bool TrafficRegistry::Overlaps(std::size_t slot, const PhysicsWorld* world) {
  if (slot >= members_.size() || !members_[slot].live) {
    return false;
  }
  BuildGrid();
  const std::uint64_t rig = members_[slot].box.rig;
  for (const Member& mine : members_) {
    if (!mine.live || mine.box.rig != rig) {
      continue;
    }
    const auto shape = Corners(mine.box, kOverlapMargin);
    glm::vec2 lo(1e30F);
    glm::vec2 hi(-1e30F);
    for (const glm::vec2& q : shape) {
      lo = glm::min(lo, q);
      hi = glm::max(hi, q);
    }
    bool met = false;
    ForEachNear(lo, hi, [&](std::size_t i) {
      const Box& other = members_[i].box;
      if (!met && other.rig != rig && std::abs(other.y - mine.box.y) <= kOtherLevel) {
        met = RectanglesOverlap(shape, Corners(other));
      }
    });
    if (met) {
      return true;
    }
    const auto solids = SolidsBetween(world, {lo.x, mine.box.y + kBandLow, lo.y},
                                      {hi.x, mine.box.y + kBandHigh, hi.y}, layers::kVehicle);
    for (const Solid& s : solids) {
      if (RectanglesOverlap(shape, s.corners)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace bv
