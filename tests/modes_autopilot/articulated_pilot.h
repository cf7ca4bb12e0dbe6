#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "tests/route_autopilot/autopilot.h"

namespace bv::test {

/// Where the points that matter lie along one unit's forward axis, in its own frame
/// (metres, forward positive): the axle it pivots about (the middle of a tandem), the
/// kingpin it is towed by (trailers) and the coupling the next unit hangs on.
struct UnitGeometry {
  float axle = 0.0F;
  float hitch = 0.0F;
  float coupling = 0.0F;
};

/// A tractor (unit 0) and the trailers behind it, in order.
struct ArticulatedGeometry {
  /// Front axle to (middle of the) rear axles of the tractor.
  float wheelbase = 4.6F;
  /// Full lock of the tractor's front wheels at walking pace (degrees).
  float fullLockDegrees = 35.0F;
  std::vector<UnitGeometry> units;

  /// Kingpin to axle of trailer i (i >= 1).
  float TrailerLength(std::size_t i) const { return units[i].hitch - units[i].axle; }
  /// How far behind unit i's axle the next unit hangs on (negative: ahead of it).
  float CouplingBehind(std::size_t i) const { return units[i].axle - units[i].coupling; }
  /// Where each unit's origin lies behind the tractor's origin when the chain stands
  /// straight (metres, 0 for the tractor).
  std::vector<float> StraightOffsets() const;
};

/// The signed angle a - b in degrees, in -180..180.
float AngleDifference(float a, float b);

/// The rearmost unit's axle on the ground for these unit poses (tractor first).
glm::vec2 RearAxle(const std::vector<TruckPose>& units, const ArticulatedGeometry& geometry);

/// Pure pursuit for backing an articulated truck: the rearmost trailer's axle is the
/// vehicle that follows `path` (its points in the order that axle passes them), and the
/// hitch angles are cascaded forward to the tractor's steering. For each hitch, the
/// angle that would hold the unit behind on the curvature it needs is the set point, and
/// the unit ahead is given the curvature that brings the hitch there (feed-forward of the
/// hitch's own drift plus a gain on the error), down to the tractor's front wheels.
class ReversePilot {
 public:
  ReversePilot(const RoadPlan& path, const ArticulatedGeometry& geometry,
               const AutopilotLimits& limits);

  /// Controls for the next moment; `units` are the poses of every unit (ground position
  /// of its origin, yaw), `speed` the truck's speed over the ground (m/s). The throttle
  /// backs the truck up once reverse is selected.
  DriveControls Drive(const std::vector<TruckPose>& units, float speed, float dt);

  /// The rearmost axle's metres along the path and to its end.
  float progress() const { return arc_; }
  float remaining() const { return end_ - arc_; }
  /// Sideways error of the rearmost axle from the path at the last Drive (m).
  float offPath() const { return lateral_; }
  /// The largest hitch angle at the last Drive (degrees).
  float worstHitch() const { return worstHitch_; }
  /// True once the rearmost axle reached the end and the brakes hold.
  bool stopped() const { return holding_; }
  /// True while the pilot has given up backing to pull the chain straight again (forward
  /// gear wanted). The path from before is no use afterwards: plan a new one from where
  /// the truck then stands.
  bool pullingStraight() const { return straightening_; }
  /// How many times it has pulled forward to straighten the chain.
  int pulls() const { return pulls_; }

 private:
  /// Front-wheel angle (radians, left positive) that drives the chain back along the path.
  float CascadeSteer(const std::vector<TruckPose>& units, glm::vec2 target) const;

  const RoadPlan& path_;
  ArticulatedGeometry geometry_;
  AutopilotLimits limits_;
  float end_ = 0.0F;
  float arc_ = 0.0F;
  float lateral_ = 0.0F;
  float worstHitch_ = 0.0F;
  float throttle_ = 0.0F;
  bool holding_ = false;
  bool straightening_ = false;
  glm::vec2 straightFrom_{0.0F};
  int pulls_ = 0;
};

/// A path that ends at `end` heading along `endDirection` (unit vector): the last
/// `straight` metres run straight, and the rest is a cubic curve from `start` leaving along
/// `startDirection`. Points every metre or so, `start` first.
std::vector<glm::vec3> CurveTo(glm::vec2 start, glm::vec2 startDirection, glm::vec2 end,
                               glm::vec2 endDirection, float straight);

}  // namespace bv::test
