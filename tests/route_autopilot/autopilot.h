#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace bv::test {

/// How the autopilot drives a loaded truck: gentle enough that loose cargo stays aboard.
struct AutopilotLimits {
  /// Sideways acceleration allowed in bends (m/s²), well below the 0.3 g that shifts cargo.
  float lateralAccel = 1.2F;
  /// Planned braking (m/s²): about a third of what the service brake can do.
  float plannedBrake = 1.5F;
  /// Braking into the stop zone (m/s²).
  float stopBrake = 0.8F;
  /// Cruising speed (m/s), below every truck's top speed.
  float cruise = 16.0F;
  /// Right of the centre line (m): the middle of the lane the traffic keeps to, a quarter of
  /// the road's width; negative for the left one, the side of a first launch.
  float laneOffset = -2.25F;
  /// The lane offset grows from the start point on the centre line over this many metres
  /// (none: a route truck starts in its lane), and fades back to the centre line over
  /// `laneFade` before the stop zone.
  float laneMerge = 0.0F;
  float laneFade = 40.0F;
  /// How fast the throttle may be pressed further (per second): no jolt to the load.
  float throttleRate = 1.0F;
  /// Brake pedal for ordinary slowing (about 0.2 g); the full pedal only when a vehicle is
  /// already too close.
  float comfortBrake = 0.4F;
  /// Across junctions (within this radius of their centre, m) at most this speed (m/s):
  /// crossing traffic, and the pad edges jolt loose cargo.
  float junctionRadius = 30.0F;
  float junctionSpeed = 5.5F;
  /// The junction box (m from its centre) that the truck enters only while no traffic drives
  /// through it or is about to: the pad and the turning lanes' arcs that reach beyond it.
  float junctionBox = 22.0F;
};

/// The truck as the driver reports it: ground position (x, z), heading in degrees about +Y
/// (0 faces +Z, 90 faces +X) and speed in m/s.
struct TruckPose {
  glm::vec2 position{0.0F};
  float yawDegrees = 0.0F;
  float speed = 0.0F;
};

/// A traffic vehicle seen from the truck: ground position (x, z), velocity (m/s) and
/// heading (degrees, as TruckPose).
struct TrafficSeen {
  glm::vec2 position{0.0F};
  glm::vec2 velocity{0.0F};
  float yawDegrees = 0.0F;
};

/// The controls a player holds.
struct DriveControls {
  float throttle = 0.0F;
  float brake = 0.0F;
  float steer = 0.0F;
  bool handbrake = false;
};

/// A level's road to drive: the guidance centre line moved into the traffic's lane, with
/// arc lengths and a speed target that slows for bends and for the stop at its end.
class RoadPlan {
 public:
  /// `junctions`: ground positions (x, z) of the junctions the road crosses.
  RoadPlan(const std::vector<glm::vec3>& centre, const std::vector<glm::vec2>& junctions,
           const AutopilotLimits& limits);

  float length() const { return arc_.empty() ? 0.0F : arc_.back(); }
  /// Arc length (m) of the point of the lane nearest `p`, looking only a little behind and
  /// ahead of `fromArc` so a road that passes near itself cannot make the truck skip ahead.
  float Project(glm::vec2 p, float fromArc, float window, float* lateral = nullptr) const;
  /// The lane point at arc length `s` (clamped to the ends).
  glm::vec2 PointAt(float s) const;
  /// The speed target (m/s) at arc length `s` for bends and the final stop.
  float SpeedAt(float s) const;

  /// A junction box on the road: its centre and the arc length where the lane enters it.
  struct Box {
    glm::vec2 centre{0.0F};
    float entry = 0.0F;
  };
  const std::vector<Box>& boxes() const { return boxes_; }

 private:
  std::vector<glm::vec2> lane_;
  std::vector<Box> boxes_;
  std::vector<float> arc_;
  std::vector<float> speed_;
};

/// Pure pursuit on a RoadPlan with a speed controller; yields to traffic in its lane.
class Autopilot {
 public:
  /// `truckFront`: how far (m) the truck's body reaches ahead of its middle (TruckPose's
  /// position); the truck waits with that front short of a junction's mouth.
  Autopilot(const RoadPlan& plan, const AutopilotLimits& limits, float truckFront)
      : plan_(plan), limits_(limits), front_(truckFront) {}

  /// The controls for the next moment given where the truck is and the traffic near it:
  /// it follows a vehicle going its way in its lane ahead and stops short of one moving
  /// into its lane (within 3 s) or standing in it facing its way. A vehicle standing still
  /// facing the truck, or across its lane for a few seconds, waits for the truck: it creeps
  /// past at walking pace, holding only when one stands squarely at its bumper. It waits at
  /// a junction's mouth while traffic drives through the junction or is about to: a truck
  /// that drove in then would stand in the way of a vehicle that cannot back out.
  DriveControls Drive(const TruckPose& pose, const std::vector<TrafficSeen>& traffic, float dt);

  /// Metres driven along the road and left to the stop point.
  float progress() const { return arc_; }
  float remaining() const { return plan_.length() - arc_; }
  /// Metres sideways from the lane at the last Drive (positive to the right).
  float offLane() const { return lateral_; }
  /// True once the truck has reached its stop point and holds the brakes.
  bool stopped() const { return holding_; }
  /// True when the last speed target was lowered for a vehicle ahead.
  bool followingTraffic() const { return following_; }

 private:
  const RoadPlan& plan_;
  AutopilotLimits limits_;
  float front_ = 0.0F;
  float arc_ = 0.0F;
  float lateral_ = 0.0F;
  bool holding_ = false;
  bool following_ = false;
  float throttle_ = 0.0F;
  /// Seconds stood still behind vehicles standing across the lane (s).
  float waited_ = 0.0F;
  /// Seconds on the throttle without moving while going by a standing vehicle (s).
  float pushing_ = 0.0F;
};

}  // namespace bv::test
