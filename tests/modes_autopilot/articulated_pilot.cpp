#include "tests/modes_autopilot/articulated_pilot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace bv::test {
namespace {

constexpr float kDegToRad = 0.017453292F;
// The set point of a hitch never asks more than this (radians): beyond it the truck has
// too little lock left to bring the trailer back.
constexpr float kMaxHitchSetPoint = 40.0F * kDegToRad;
// A hitch folded further than this (degrees) cannot be recovered by backing: pull forward
// until every hitch is within `kStraightEnough` again, or at most `kPullMetres` (or the
// chain's length, if longer).
constexpr float kJackknife = 50.0F;
constexpr float kStraightEnough = 6.0F;
constexpr float kPullMetres = 14.0F;
// Hitch loop gains, per trailer length: the hitch at the tractor settles within a quarter
// (one trailer) or a sixth (two) of its trailer's length, and the one behind it about three
// times slower, so each inner loop is quicker than the one it serves. Tuned on the yard
// of the tests: lower gains let a double trailer's swing grow until it folds.
constexpr float kHitchGainOne = 4.0F;
constexpr float kHitchGainTwo = 6.0F;
constexpr float kOuterHitchSlowdown = 0.35F;
// Look ahead along the path for the rearmost axle, per length of the rearmost trailer:
// shorter and the chain weaves, longer and it cuts the bends.
constexpr float kLookAheadOne = 1.2F;
constexpr float kLookAheadTwo = 1.6F;
constexpr float kMinLookAhead = 5.0F;
// Backing pace (m/s) is cut where the hitches are far from their set points.
constexpr float kCreep = 0.4F;

// Heading in the ground plane (x, z) as a counter-clockwise angle from +X: this is the
// frame in which a left turn is positive (a yaw of 90 degrees faces +X).
float MathHeading(float yawDegrees) {
  return (90.0F - yawDegrees) * kDegToRad;
}

glm::vec2 Forward(float yawDegrees) {
  const float a = yawDegrees * kDegToRad;
  return {std::sin(a), std::cos(a)};
}

float Wrap(float radians) {
  return std::remainder(radians, 2.0F * 3.14159265F);
}

float Cross(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
}

}  // namespace

std::vector<float> ArticulatedGeometry::StraightOffsets() const {
  std::vector<float> offsets(units.size(), 0.0F);
  for (std::size_t i = 1; i < units.size(); ++i) {
    // Origin i sits where its kingpin meets the coupling of unit i - 1.
    offsets[i] = offsets[i - 1] + units[i - 1].coupling - units[i].hitch;
  }
  return offsets;
}

float AngleDifference(float a, float b) {
  return std::remainder(a - b, 360.0F);
}

ReversePilot::ReversePilot(const RoadPlan& path, const ArticulatedGeometry& geometry,
                           const AutopilotLimits& limits)
    : path_(path), geometry_(geometry), limits_(limits), end_(path.length()) {}

glm::vec2 RearAxle(const std::vector<TruckPose>& units, const ArticulatedGeometry& geometry) {
  const std::size_t n = std::min(units.size(), geometry.units.size()) - 1;
  return units[n].position + Forward(units[n].yawDegrees) * geometry.units[n].axle;
}

float ReversePilot::CascadeSteer(const std::vector<TruckPose>& units, glm::vec2 target) const {
  const std::size_t n = std::min(units.size(), geometry_.units.size()) - 1;
  // Pursuit for the rearmost axle moving backwards: the arc through the target point,
  // as a curvature of the unit's forward motion (which is the opposite of its travel).
  const glm::vec2 back = -Forward(units[n].yawDegrees);
  const glm::vec2 rel = target - RearAxle(units, geometry_);
  const float travelCurvature = 2.0F * Cross(back, rel) / std::max(glm::dot(rel, rel), 1.0F);
  float curvature = -travelCurvature;
  float gain = (n >= 2 ? kHitchGainTwo : kHitchGainOne) *
               std::pow(kOuterHitchSlowdown, static_cast<float>(n - 1));
  for (std::size_t i = n; i >= 1; --i) {
    const float length = geometry_.TrailerLength(i);
    const float behind = geometry_.CouplingBehind(i - 1);
    const float hitch =
        Wrap(MathHeading(units[i - 1].yawDegrees) - MathHeading(units[i].yawDegrees));
    const float setPoint =
        std::clamp(std::atan(length * curvature), -kMaxHitchSetPoint, kMaxHitchSetPoint);
    // Backing at pace u, the hitch drifts at u (sin(h) / L - k (1 + M cos(h) / L)) for a
    // curvature k of the unit ahead: choose k so that it closes on the set point instead.
    curvature = (std::sin(hitch) / length + gain / length * (hitch - setPoint)) /
                (1.0F + behind * std::cos(hitch) / length);
    gain /= kOuterHitchSlowdown;
  }
  return std::atan(geometry_.wheelbase * curvature);
}

DriveControls ReversePilot::Drive(const std::vector<TruckPose>& units, float speed, float dt) {
  DriveControls out;
  const std::size_t n = std::min(units.size(), geometry_.units.size()) - 1;
  const glm::vec2 axle = RearAxle(units, geometry_);
  arc_ = path_.Project(axle, arc_, 20.0F, &lateral_);
  worstHitch_ = 0.0F;
  for (std::size_t i = 1; i <= n; ++i) {
    const float h = std::abs(AngleDifference(units[i - 1].yawDegrees, units[i].yawDegrees));
    worstHitch_ = std::max(worstHitch_, h);
  }
  const float lock = geometry_.fullLockDegrees * kDegToRad;

  if (holding_ || (!straightening_ && remaining() < 0.15F)) {
    holding_ = true;
    throttle_ = 0.0F;
    out.brake = 1.0F;
    out.handbrake = true;
    return out;
  }

  if (!straightening_ && worstHitch_ > kJackknife && n >= 1) {
    straightening_ = true;
    straightFrom_ = units[0].position;
  }
  if (straightening_) {
    // Pulling forward straightens the chain by itself; turning the tractor back towards
    // the first trailer's heading speeds that up.
    const float hitch = AngleDifference(units[0].yawDegrees, units[1].yawDegrees);
    out.steer = std::clamp(-hitch / 25.0F, -1.0F, 1.0F);
    out.throttle = std::min(0.35F, throttle_ + limits_.throttleRate * dt);
    throttle_ = out.throttle;
    const float chain = -geometry_.StraightOffsets().back();
    if (worstHitch_ < kStraightEnough ||
        glm::length(units[0].position - straightFrom_) > std::max(kPullMetres, chain)) {
      straightening_ = false;
      ++pulls_;
      throttle_ = 0.0F;
      out.throttle = 0.0F;
      out.brake = 1.0F;
    }
    return out;
  }

  // The point to aim the rearmost axle at, past the end along the last direction.
  const float lookAhead =
      std::max(kMinLookAhead, n == 0   ? 1.3F * geometry_.wheelbase
                              : n == 1 ? kLookAheadOne * geometry_.TrailerLength(1)
                                       : kLookAheadTwo * geometry_.TrailerLength(n));
  glm::vec2 target;
  if (arc_ + lookAhead <= end_) {
    target = path_.PointAt(arc_ + lookAhead);
  } else {
    const glm::vec2 last = path_.PointAt(end_);
    const glm::vec2 d = last - path_.PointAt(end_ - 1.0F);
    target = last + (glm::length(d) > 1e-3F ? glm::normalize(d) : glm::vec2(0.0F)) *
                        (arc_ + lookAhead - end_);
  }
  const float wheels = n == 0 ? 0.0F : CascadeSteer(units, target);
  out.steer = std::clamp(-wheels / lock, -1.0F, 1.0F);
  if (n == 0) {
    // No trailer: pure pursuit on the tractor's rear axle backing up.
    const glm::vec2 back = -Forward(units[0].yawDegrees);
    const glm::vec2 rel = target - axle;
    const float k = 2.0F * Cross(back, rel) / std::max(glm::dot(rel, rel), 1.0F);
    out.steer = std::clamp(std::atan(geometry_.wheelbase * k) / lock, -1.0F, 1.0F);
  }

  // Pace: slow where the hitches are far folded, and stop on the end point.
  const float folded = std::clamp(1.0F - worstHitch_ / kJackknife, 0.2F, 1.0F);
  float wanted = std::min(limits_.cruise * folded, path_.SpeedAt(std::min(arc_, end_ - 0.01F)));
  wanted = std::min(wanted, std::sqrt(2.0F * limits_.stopBrake * std::max(remaining(), 0.0F)));
  wanted = std::max(wanted, kCreep);
  const float error = wanted - speed;
  if (error > -0.3F) {
    out.throttle = std::clamp(0.25F + 0.5F * error, 0.0F, 1.0F);
  } else {
    out.brake = std::clamp(0.3F * (-error), 0.1F, 0.6F);
  }
  out.throttle = std::min(out.throttle, throttle_ + limits_.throttleRate * dt);
  throttle_ = out.throttle;
  return out;
}

std::vector<glm::vec3> CurveTo(glm::vec2 start, glm::vec2 startDirection, glm::vec2 end,
                               glm::vec2 endDirection, float straight) {
  const glm::vec2 bend = end - endDirection * straight;
  const float span = glm::length(bend - start);
  const float handle = 0.45F * span;
  const glm::vec2 c1 = start + startDirection * handle;
  const glm::vec2 c2 = bend - endDirection * handle;
  std::vector<glm::vec3> points;
  const int curveSteps = std::max(2, static_cast<int>(span));
  for (int i = 0; i <= curveSteps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(curveSteps);
    const float u = 1.0F - t;
    const glm::vec2 p =
        u * u * u * start + 3.0F * u * u * t * c1 + 3.0F * u * t * t * c2 + t * t * t * bend;
    points.emplace_back(p.x, 0.0F, p.y);
  }
  const int straightSteps = std::max(1, static_cast<int>(straight));
  for (int i = 1; i <= straightSteps; ++i) {
    const glm::vec2 p = bend + endDirection * (straight * static_cast<float>(i) /
                                               static_cast<float>(straightSteps));
    points.emplace_back(p.x, 0.0F, p.y);
  }
  return points;
}

}  // namespace bv::test
