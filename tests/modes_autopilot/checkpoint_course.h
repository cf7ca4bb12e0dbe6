#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "scenes/checkpoint_levels.h"
#include "tests/modes_autopilot/articulated_pilot.h"

namespace bv::test {

/// Where the tractor must be, facing which way (degrees, 0 faces +Z), and why.
struct CourseTarget {
  glm::vec2 at{0.0F};
  float heading = 0.0F;
  enum class Kind { Pickup, Gate, Final } kind = Kind::Gate;
};

/// A stretch of the course driven in one direction without stopping: the targets the
/// tractor passes, the last one where it stops.
struct CourseLeg {
  bool reverse = false;
  std::vector<CourseTarget> targets;
};

/// A level's course in legs: the trailer pickup first (backing the tractor straight under
/// the parked trailer's nose until its fifth wheel, `fifthWheel` metres along the tractor
/// from its origin, meets the kingpin), then the gates and the final bay. A target behind
/// the tractor as it stands at the previous one (or at the start) is reversed to; targets
/// in the same direction one after another make one leg.
std::vector<CourseLeg> PlanCourse(const CheckpointLevel& level, float fifthWheel);

/// The path the tractor's origin follows forward from `from` (facing `yaw`) through the
/// leg's targets, ending `overrun` metres past the last one.
std::vector<glm::vec3> ForwardPath(glm::vec2 from, float yaw, const CourseLeg& leg, float overrun);

/// The path the rearmost axle of `geometry` follows backing up from where `units` stand
/// through the leg's targets: at each the tractor stands on the target facing its heading
/// with the chain straight behind it.
std::vector<glm::vec3> ReversePath(const std::vector<TruckPose>& units,
                                   const ArticulatedGeometry& geometry, const CourseLeg& leg);

}  // namespace bv::test
