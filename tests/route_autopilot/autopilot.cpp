#include "tests/route_autopilot/autopilot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace bv::test {
namespace {

constexpr float kDegToRad = 0.017453292F;
// The trucks' lock model: full lock at walking pace, shrinking with speed so that full lock
// asks a fixed sideways acceleration. A typical wheelbase is close enough: the pursuit
// corrects what the guess misses.
constexpr float kWheelbase = 5.0F;
constexpr float kFullLock = 35.0F * kDegToRad;
constexpr float kMinLock = 1.6F * kDegToRad;
constexpr float kLockLateral = 3.4F;
// Room kept to a vehicle ahead (m between centres beyond the two half lengths) and the
// braking used to keep it (m/s²).
constexpr float kHalfLengths = 11.0F;
constexpr float kFollowGap = 6.0F;
constexpr float kFollowBrake = 2.0F;
constexpr float kLookAround = 70.0F;
constexpr float kPredictSeconds = 3.0F;
// Half the lane plus half a vehicle: anything closer to the lane line is in the way.
constexpr float kLaneHalfWidth = 2.8F;
// Slower than this (m/s) a vehicle is standing; headings within about 45 degrees of the lane
// (cosine) count as going its way.
constexpr float kStandingSpeed = 1.0F;
constexpr float kSameWay = 0.7F;
// How long the truck waits for a standing vehicle across its lane before it creeps on
// (s) and at what pace (m/s).
constexpr float kWaitSeconds = 4.0F;
constexpr float kCreepSpeed = 1.5F;
// Going by a standing vehicle the truck moves over by at most `kMaxSidestep` (m) to keep
// its half width plus the vehicle's reach across the lane and a margin from its centre
// (`kPassClearance` beside the lane), on at most this much throttle, and stops pushing
// after this long without moving (s).
constexpr float kPassClearance = 3.4F;
constexpr float kTruckHalfWidth = 1.3F;
constexpr float kCarHalfLength = 2.3F;
constexpr float kCarHalfWidth = 1.0F;
constexpr float kPassMargin = 0.3F;
constexpr float kPushSeconds = 3.0F;
constexpr float kMaxSidestep = 1.4F;
// A vehicle that has stood this long (s) at the truck's bumper waits for the truck (traffic
// stops for a truck in its way, and one that has driven into a junction's turns cannot back
// out): the truck then squeezes by further over, up to the lane's edge (m).
constexpr float kLongWaitSeconds = 10.0F;
constexpr float kWideSidestep = 2.2F;
// How far before a junction's mouth (m) the truck's front starts to look whether it may
// enter, and how far short of the mouth it waits (m).
constexpr float kMouthLook = 30.0F;
constexpr float kMouthGap = 1.5F;
// A truck standing (slower than `kStill`, m/s) with its front up to this far past a mouth (m)
// may still wait there.
constexpr float kNoseIn = 5.0F;
constexpr float kStill = 0.5F;
// The pace (m/s) the front comes up to a junction's mouth at: from it the truck still stops
// short of the mouth for a car that turns into the junction only then. The approach is
// planned on gentler braking (m/s²) than following: the speed control lags behind a
// stopping curve, and a truck that overshoots the mouth stands in the junction's turns.
constexpr float kMouthPace = 2.0F;
constexpr float kMouthBrake = 1.0F;
constexpr float kCreepThrottle = 0.5F;

glm::vec2 Flat(const glm::vec3& p) {
  return {p.x, p.z};
}

// Right of a ground direction when +Y is up and a heading of 90 degrees faces +X.
glm::vec2 RightOf(glm::vec2 d) {
  return {d.y, -d.x};
}

float SteerLock(float speed) {
  if (speed < 1.0F) {
    return kFullLock;
  }
  return std::clamp(std::atan(kWheelbase * kLockLateral / (speed * speed)), kMinLock, kFullLock);
}

}  // namespace

RoadPlan::RoadPlan(const std::vector<glm::vec3>& centre, const std::vector<glm::vec2>& junctions,
                   const AutopilotLimits& limits) {
  const std::size_t n = centre.size();
  if (n < 2) {
    return;
  }
  std::vector<float> centreArc(n, 0.0F);
  for (std::size_t i = 1; i < n; ++i) {
    centreArc[i] = centreArc[i - 1] + glm::length(Flat(centre[i]) - Flat(centre[i - 1]));
  }
  const float total = centreArc.back();

  // Where the road passes nearest each junction's centre.
  std::vector<std::size_t> nearest(junctions.size(), 0);
  for (std::size_t k = 0; k < junctions.size(); ++k) {
    for (std::size_t i = 1; i < n; ++i) {
      if (glm::length(Flat(centre[i]) - junctions[k]) <
          glm::length(Flat(centre[nearest[k]]) - junctions[k])) {
        nearest[k] = i;
      }
    }
  }
  // The lane, fading to the centre line before the stop zone.
  lane_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec2 a = Flat(centre[i == 0 ? 0 : i - 1]);
    const glm::vec2 b = Flat(centre[std::min(i + 1, n - 1)]);
    const glm::vec2 d = glm::length(b - a) > 1e-3F ? glm::normalize(b - a) : glm::vec2(0, 1);
    // Into junctions towards the centre line, there on it: the turns are tight for a long
    // truck. Out of a junction it is back in its lane by the pad's edge, where the oncoming
    // traffic waits at the mouth, a car turning out of its lane there with its nose angled
    // towards the truck's.
    float junctionFade = 1.0F;
    for (std::size_t k = 0; k < junctions.size(); ++k) {
      const float from = glm::length(Flat(centre[i]) - junctions[k]);
      const float over = (i > nearest[k] ? 0.5F : 1.0F) * limits.junctionRadius;
      junctionFade = std::min(junctionFade, from / over);
    }
    const float fade =
        std::clamp(std::min({limits.laneMerge > 0.0F ? centreArc[i] / limits.laneMerge : 1.0F,
                             (total - centreArc[i]) / limits.laneFade, junctionFade}),
                   0.0F, 1.0F);
    lane_[i] = Flat(centre[i]) + RightOf(d) * limits.laneOffset * fade;
  }
  arc_.assign(n, 0.0F);
  for (std::size_t i = 1; i < n; ++i) {
    arc_[i] = arc_[i - 1] + glm::length(lane_[i] - lane_[i - 1]);
  }

  // Bends: the heading change over about two samples either side, per metre.
  std::vector<float> bend(n, 0.0F);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t lo = i >= 2 ? i - 2 : 0;
    const std::size_t hi = std::min(i + 2, n - 1);
    const glm::vec2 in = Flat(centre[i]) - Flat(centre[lo]);
    const glm::vec2 out = Flat(centre[hi]) - Flat(centre[i]);
    const float span = centreArc[hi] - centreArc[lo];
    if (glm::length(in) < 1e-3F || glm::length(out) < 1e-3F || span < 1e-3F) {
      continue;
    }
    const float turn =
        std::acos(std::clamp(glm::dot(glm::normalize(in), glm::normalize(out)), -1.0F, 1.0F));
    bend[i] = turn / (0.5F * span);
  }
  speed_.assign(n, limits.cruise);
  for (std::size_t i = 0; i < n; ++i) {
    float k = bend[i];
    if (i > 0) {
      k = std::max(k, bend[i - 1]);
    }
    if (i + 1 < n) {
      k = std::max(k, bend[i + 1]);
    }
    if (k > 1e-4F) {
      speed_[i] = std::min(speed_[i], std::sqrt(limits.lateralAccel / k));
    }
    speed_[i] = std::min(speed_[i], std::sqrt(2.0F * limits.stopBrake * (arc_.back() - arc_[i])));
    for (const glm::vec2& j : junctions) {
      if (glm::length(Flat(centre[i]) - j) < limits.junctionRadius) {
        speed_[i] = std::min(speed_[i], limits.junctionSpeed);
      }
    }
  }
  for (const glm::vec2& j : junctions) {
    for (std::size_t i = 0; i < n; ++i) {
      const float in = glm::length(lane_[i] - j);
      if (in < limits.junctionBox) {
        // Between the samples, where the lane crosses the box's edge.
        float entry = arc_[i];
        if (i > 0) {
          const float out = glm::length(lane_[i - 1] - j);
          entry -= (arc_[i] - arc_[i - 1]) * (limits.junctionBox - in) / std::max(out - in, 1e-3F);
        }
        boxes_.push_back({j, entry});
        break;
      }
    }
  }
  // Brake in time for every slower place ahead.
  for (std::size_t i = n - 1; i-- > 0;) {
    const float ds = arc_[i + 1] - arc_[i];
    speed_[i] = std::min(
        speed_[i], std::sqrt(speed_[i + 1] * speed_[i + 1] + 2.0F * limits.plannedBrake * ds));
  }
}

float RoadPlan::Project(glm::vec2 p, float fromArc, float window, float* lateral) const {
  float bestArc = fromArc;
  float bestDist = 1e30F;
  float bestSide = 0.0F;
  for (std::size_t i = 0; i + 1 < lane_.size(); ++i) {
    if (arc_[i + 1] < fromArc - 0.25F * window || arc_[i] > fromArc + window) {
      continue;
    }
    const glm::vec2 ab = lane_[i + 1] - lane_[i];
    const float len2 = glm::dot(ab, ab);
    if (len2 < 1e-6F) {
      continue;
    }
    const float t = std::clamp(glm::dot(p - lane_[i], ab) / len2, 0.0F, 1.0F);
    const glm::vec2 q = lane_[i] + ab * t;
    const float d = glm::length(p - q);
    if (d < bestDist) {
      bestDist = d;
      bestArc = arc_[i] + t * (arc_[i + 1] - arc_[i]);
      bestSide = glm::dot(p - q, RightOf(ab / std::sqrt(len2))) >= 0.0F ? 1.0F : -1.0F;
    }
  }
  if (lateral != nullptr) {
    *lateral = bestDist < 1e29F ? bestDist * bestSide : 1e30F;
  }
  return bestArc;
}

glm::vec2 RoadPlan::PointAt(float s) const {
  if (lane_.empty()) {
    return glm::vec2(0.0F);
  }
  if (s <= 0.0F) {
    return lane_.front();
  }
  const auto it = std::upper_bound(arc_.begin(), arc_.end(), s);
  if (it == arc_.end()) {
    return lane_.back();
  }
  const std::size_t i = static_cast<std::size_t>(it - arc_.begin());
  const float t = (s - arc_[i - 1]) / std::max(arc_[i] - arc_[i - 1], 1e-6F);
  return lane_[i - 1] + (lane_[i] - lane_[i - 1]) * t;
}

float RoadPlan::SpeedAt(float s) const {
  if (speed_.empty() || s >= arc_.back()) {
    return 0.0F;
  }
  const auto it = std::upper_bound(arc_.begin(), arc_.end(), std::max(s, 0.0F));
  const std::size_t i = static_cast<std::size_t>(it - arc_.begin());
  return std::min(speed_[i - 1], speed_[i]);
}

DriveControls Autopilot::Drive(const TruckPose& pose, const std::vector<TrafficSeen>& traffic,
                               float dt) {
  DriveControls out;
  arc_ = plan_.Project(pose.position, arc_, 30.0F, &lateral_);
  if (holding_ || remaining() < 1.5F) {
    holding_ = true;
    throttle_ = 0.0F;
    out.brake = 1.0F;
    out.handbrake = true;
    return out;
  }

  // Pure pursuit on a point a little further ahead the faster the truck goes.
  const float v = std::max(pose.speed, 0.0F);
  const float lookAhead = std::clamp(6.0F + 0.9F * v, 8.0F, 24.0F);
  const float yaw = pose.yawDegrees * kDegToRad;
  const glm::vec2 forward(std::sin(yaw), std::cos(yaw));

  // Speed: the plan a moment ahead (the brakes take time to build), then traffic in the lane.
  float wanted = plan_.SpeedAt(arc_ + 0.5F * v);
  following_ = false;
  bool tooClose = false;
  bool heldByStanding = false;
  float pushRight = 0.0F;
  float pushLeft = 0.0F;
  for (const TrafficSeen& t : traffic) {
    if (glm::length(t.position - pose.position) > kLookAround) {
      continue;
    }
    float off = 0.0F;
    const float now = plan_.Project(t.position, arc_, kLookAround, &off);
    const bool inLane = std::abs(off) < kLaneHalfWidth;
    if (inLane && now <= arc_) {
      continue;  // behind: its business to keep its distance
    }
    const float tYaw = t.yawDegrees * kDegToRad;
    const glm::vec2 facing(std::sin(tYaw), std::cos(tYaw));
    const bool standing = glm::length(t.velocity) < kStandingSpeed;
    // In the lane ahead, it is the obstacle; beside the lane, it is one if it is about to
    // cross ahead of the truck within the next seconds.
    float nearest = inLane ? now : 1e30F;
    for (float ahead = 0.5F; !inLane && !standing && ahead <= kPredictSeconds; ahead += 0.5F) {
      float crossing = 0.0F;
      const float s = plan_.Project(t.position + t.velocity * ahead, arc_, kLookAround, &crossing);
      if (std::abs(crossing) < kLaneHalfWidth && s > arc_ + kHalfLengths * 0.5F) {
        nearest = std::min(nearest, s);
      }
    }
    if (nearest > 1e29F) {
      // Standing just beside the lane ahead: keep clear of it while going by.
      if (standing && now > arc_ && now - arc_ < 2.0F * kHalfLengths &&
          std::abs(off) < kPassClearance) {
        const float away = std::min(kPassClearance - std::abs(off), kMaxSidestep);
        float& push = off < 0.0F ? pushRight : pushLeft;
        push = std::max(push, away);
      }
      continue;
    }
    const glm::vec2 along = plan_.PointAt(nearest + 1.0F) - plan_.PointAt(nearest - 1.0F);
    const glm::vec2 laneDir = glm::length(along) > 1e-3F ? glm::normalize(along) : forward;
    const float gap = nearest - arc_ - kHalfLengths - kFollowGap;
    if (standing && glm::dot(facing, laneDir) < kSameWay) {
      // A vehicle standing still and not queueing in the truck's own lane waits for the
      // truck (traffic stops for a truck in its lane, even across a junction). Facing the
      // truck it is passed at once; across the lane the truck first waits a moment in case
      // it moves off, then creeps by. Only squarely in the truck's path and right at its
      // bumper does it hold, so the truck never shoves it.
      const bool facesTruck = glm::dot(facing, laneDir) < -kSameWay;
      // How far it reaches across the lane: its half length standing across, its half width
      // along it; the truck needs that plus its own half width to go by.
      const float across = std::abs(facing.x * laneDir.y - facing.y * laneDir.x);
      const float need = kTruckHalfWidth + across * kCarHalfLength +
                         std::abs(glm::dot(facing, laneDir)) * kCarHalfWidth + kPassMargin;
      const bool close = nearest - arc_ < kHalfLengths;
      const float sidestep = waited_ >= kLongWaitSeconds ? kWideSidestep : kMaxSidestep;
      bool blocking = close && std::abs(off) + sidestep < need;
      heldByStanding =
          heldByStanding || !facesTruck || (close && std::abs(off) + kMaxSidestep < need);
      if (!blocking && std::abs(off) < need && nearest - arc_ < 2.0F * kHalfLengths) {
        const float away = std::min(need - std::abs(off), sidestep);
        if (off < 0.0F) {
          pushRight = std::max(pushRight, away);
        } else {
          pushLeft = std::max(pushLeft, away);
        }
        // Squeezed from both sides there is no way by.
        blocking = close && pushRight > 0.0F && pushLeft > 0.0F;
      }
      float keep = 0.0F;
      if (!blocking) {
        const float pace = facesTruck || waited_ >= kWaitSeconds ? kCreepSpeed : 0.0F;
        const float room = pace > 0.0F ? nearest - arc_ - kHalfLengths : gap;
        keep = room > 0.0F ? std::sqrt(pace * pace + 2.0F * kFollowBrake * room) : pace;
      }
      if (keep < wanted) {
        wanted = keep;
        following_ = true;
        tooClose = tooClose || blocking;
      }
      continue;
    }
    // A vehicle going the same way in the lane is followed at its own speed; one moving any
    // other way, or standing in the lane ahead facing the truck's way, is stopped short of.
    const float lead = inLane ? std::max(glm::dot(t.velocity, laneDir), 0.0F) : 0.0F;
    const float keep = std::sqrt(lead * lead + 2.0F * kFollowBrake * std::max(gap, 0.0F)) *
                       (gap > 0.0F ? 1.0F : 0.0F);
    if (keep < wanted) {
      wanted = keep;
      following_ = true;
      tooClose = tooClose || gap <= 0.0F;
    }
  }
  // Before a junction, hold at its mouth while traffic drives through it or is about to.
  const float front = arc_ + front_;
  for (const RoadPlan::Box& box : plan_.boxes()) {
    const float toMouth = box.entry - front;
    // Stood still with only its nose past the mouth, the truck has not entered the turns
    // yet: it still waits for traffic driving through rather than pull out in front of it.
    const bool noseIn = toMouth < 0.0F && toMouth > -kNoseIn && v < kStill;
    if ((toMouth < 0.0F && !noseIn) || toMouth > kMouthLook) {
      continue;  // in it already (clear it), or not near yet
    }
    // A truck that reaches the mouth too fast to stop there stands with its nose in the
    // junction's turns, where traffic turning out drives into it.
    wanted = std::min(wanted, std::sqrt(kMouthPace * kMouthPace +
                                        2.0F * kMouthBrake * std::max(toMouth - kMouthGap, 0.0F)));
    for (const TrafficSeen& t : traffic) {
      const float speed = glm::length(t.velocity);
      const glm::vec2 toCentre = box.centre - t.position;
      const float d = glm::length(toCentre);
      const bool inside = d < limits_.junctionBox + 1.0F;
      const bool coming = glm::dot(t.velocity, toCentre) > 0.0F &&
                          d < limits_.junctionBox + speed * kPredictSeconds;
      if (speed < kStandingSpeed || !(inside || coming)) {
        continue;
      }
      // Stopped in time: a truck that rolls on into the box is in the way.
      const float room = toMouth - kMouthGap;
      const float keep = room > 0.0F ? std::sqrt(2.0F * kMouthBrake * room) : 0.0F;
      if (keep < wanted) {
        wanted = keep;
        following_ = true;
        tooClose = tooClose || room < 2.0F;
      }
    }
  }
  // The wait behind a standing vehicle counts only while the truck stands still for it.
  if (!heldByStanding) {
    waited_ = 0.0F;
  } else if (v < 0.5F) {
    waited_ += dt;
  }
  const float sidestep = pushRight - pushLeft;
  const glm::vec2 ahead = plan_.PointAt(arc_ + lookAhead + 1.0F) - plan_.PointAt(arc_ + lookAhead);
  const glm::vec2 target =
      plan_.PointAt(arc_ + lookAhead) +
      (glm::length(ahead) > 1e-3F ? RightOf(glm::normalize(ahead)) * sidestep : glm::vec2(0.0F));
  const glm::vec2 rel = target - pose.position;
  const float side = glm::dot(rel, RightOf(forward));
  const float dist2 = std::max(glm::dot(rel, rel), 1.0F);
  const float curvature = 2.0F * side / dist2;
  out.steer = std::clamp(std::atan(curvature * kWheelbase) / SteerLock(v), -1.0F, 1.0F);

  // Never stall short of the stop zone.
  if (!following_ && remaining() > 1.5F) {
    wanted = std::max(wanted, 1.2F);
  }

  const float error = wanted - v;
  if (error > -0.5F) {
    out.throttle = std::clamp(0.3F + 0.5F * error, 0.0F, 1.0F);
  } else if (error < -1.0F || wanted < 0.3F) {
    out.brake = std::clamp(0.3F * (-error - 0.5F), 0.1F, tooClose ? 1.0F : limits_.comfortBrake);
  }
  if (wanted < 0.3F && v < 0.5F) {
    out.throttle = 0.0F;
    out.brake = 1.0F;
  }
  // Going by close, a touch must not become a shove: a light throttle, and a truck that
  // does not move on it is against something and stops pushing.
  if (pushRight > 0.0F || pushLeft > 0.0F) {
    out.throttle = std::min(out.throttle, kCreepThrottle);
    pushing_ = out.throttle > 0.0F && v < 0.3F ? pushing_ + dt : 0.0F;
    if (pushing_ > kPushSeconds) {
      out.throttle = 0.0F;
      out.brake = 1.0F;
    }
  } else {
    pushing_ = 0.0F;
  }
  out.throttle = std::min(out.throttle, throttle_ + limits_.throttleRate * dt);
  throttle_ = out.throttle;
  return out;
}

}  // namespace bv::test
