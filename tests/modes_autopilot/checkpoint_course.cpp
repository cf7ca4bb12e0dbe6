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
    targets.push_back({level.pickup->pose.position - ahead * fifthWheel, level.pickup->pose.heading,
                       CourseTarget::Kind::Pickup});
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
  for (const CourseTarget& t : leg.targets) {
    const glm::vec2 axle = t.at + Facing(t.heading) * behind;
    const glm::vec2 to = -Facing(t.heading);
    const float distance = glm::length(axle - at);
    Append(path, CurveTo(at, dir, axle, to, StraightInto(t, distance, -behind + 10.0F)));
    at = axle;
    dir = to;
  }
  return path;
}

}  // namespace bv::test
