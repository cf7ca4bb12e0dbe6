#include "tests/modes_autopilot/checkpoint_course.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace bv::test {
namespace {

glm::vec2 Facing(float yawDegrees) {
  const float a = yawDegrees * 0.017453292F;
  return {std::sin(a), std::cos(a)};
}

// Appends `more` to `path`, leaving out its first point where it repeats the last one.
void Append(std::vector<glm::vec3>& path, const std::vector<glm::vec3>& more) {
  for (const glm::vec3& p : more) {
    if (!path.empty() && glm::length(p - path.back()) < 0.05F) {
      continue;
    }
    path.push_back(p);
  }
}

// A straight run into a gate keeps the truck square to it; into the final stop it is as
// long as the way allows, so the truck stands straight and centred.
float StraightInto(const CourseTarget& t, float distance, float wanted) {
  return t.kind == CourseTarget::Kind::Final ? std::min(wanted, 0.6F * distance)
                                             : std::min(4.0F, 0.3F * distance);
}

}  // namespace

std::vector<CourseLeg> PlanCourse(const CheckpointLevel& level, float fifthWheel) {
  std::vector<CourseTarget> targets;
  if (level.pickup) {
    const glm::vec2 ahead = Facing(level.pickup->pose.heading);
    // Half a metre further back than the fifth wheel under the kingpin, so the tractor
    // surely meets the pickup's trigger.
    targets.push_back({level.pickup->pose.position - ahead * (fifthWheel + 0.5F),
                       level.pickup->pose.heading, CourseTarget::Kind::Pickup});
  }
  for (const CheckpointGate& g : level.checkpoints) {
    targets.push_back({g.box.pose.position, g.box.pose.heading, CourseTarget::Kind::Gate});
  }
  targets.push_back(
      {level.final.box.pose.position, level.final.box.pose.heading, CourseTarget::Kind::Final});

  std::vector<CourseLeg> legs;
  glm::vec2 at = level.start.position;
  float heading = level.start.heading;
  for (const CourseTarget& t : targets) {
    const bool reverse = glm::dot(t.at - at, Facing(heading)) < 0.0F;
    // The pickup is always its own leg: the trailer it hitches changes the truck.
    if (legs.empty() || legs.back().reverse != reverse ||
        legs.back().targets.back().kind == CourseTarget::Kind::Pickup ||
        t.kind == CourseTarget::Kind::Pickup) {
      legs.push_back(CourseLeg{reverse, {}});
    }
    legs.back().targets.push_back(t);
    at = t.at;
    heading = t.heading;
  }
  return legs;
}

std::vector<glm::vec3> ForwardPath(glm::vec2 from, float yaw, const CourseLeg& leg, float overrun) {
  std::vector<glm::vec3> path;
  glm::vec2 at = from;
  glm::vec2 dir = Facing(yaw);
  for (const CourseTarget& t : leg.targets) {
    const glm::vec2 to = Facing(t.heading);
    const float distance = glm::length(t.at - at);
    Append(path, CurveTo(at, dir, t.at, to, StraightInto(t, distance, 18.0F)));
    at = t.at;
    dir = to;
  }
  for (float s = 1.0F; s <= overrun + 1e-3F; s += 1.0F) {
    path.emplace_back(at.x + dir.x * s, 0.0F, at.y + dir.y * s);
  }
  return path;
}

std::vector<glm::vec3> ReversePath(const std::vector<TruckPose>& units,
                                   const ArticulatedGeometry& geometry, const CourseLeg& leg) {
  const std::size_t n = std::min(units.size(), geometry.units.size()) - 1;
  const std::vector<float> offsets = geometry.StraightOffsets();
  const float behind = offsets[n] + geometry.units[n].axle;
  std::vector<glm::vec3> path;
  glm::vec2 at = RearAxle(units, geometry);
  glm::vec2 dir = -Facing(units[n].yawDegrees);
  // The straight into the final stop: a chain needs about its length and more to settle
  // straight, a tractor alone a few metres.
  const float settle = n == 0 ? 5.0F : -behind + 10.0F;
  for (const CourseTarget& t : leg.targets) {
    const glm::vec2 axle = t.at + Facing(t.heading) * behind;
    const glm::vec2 to = -Facing(t.heading);
    const float distance = glm::length(axle - at);
    const float straight = StraightInto(t, distance, settle);
    if (t.kind == CourseTarget::Kind::Final) {
      // Back straight first and swing over late, as a driver does beside a parked obstacle:
      // the swing takes what a comfortable S needs for the sideways step, no more.
      const float along = glm::dot(axle - at, dir);
      const float step = std::abs(dir.x * (axle - at).y - dir.y * (axle - at).x);
      const float swing = n == 0 ? std::max(8.0F, 3.0F * step)
                                 : std::max(2.5F * geometry.TrailerLength(n), 4.0F * step);
      const float lead = along - straight - swing;
      if (lead > 1.0F && glm::dot(dir, to) > 0.95F) {
        const glm::vec2 from = at;
        for (float d = 0.0F; d < lead; d += 1.0F) {
          path.emplace_back(from.x + dir.x * d, 0.0F, from.y + dir.y * d);
        }
        at = from + dir * lead;
      }
    }
    Append(path, CurveTo(at, dir, axle, to, straight));
    at = axle;
    dir = to;
  }
  return path;
}

}  // namespace bv::test
