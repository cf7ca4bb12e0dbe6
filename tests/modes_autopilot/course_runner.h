#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/modes_autopilot/articulated_pilot.h"
#include "tests/modes_autopilot/checkpoint_course.h"

namespace bv::test {

/// What the runner needs of a truck, in the game binary or in process.
class TruckIo {
 public:
  virtual ~TruckIo() = default;
  /// The tractor's pose (with its speed, m/s), then every trailer of `rig` that is hitched.
  virtual std::vector<TruckPose> Poses(int rig) = 0;
  /// 1 forward, -1 reverse.
  virtual int Direction() = 0;
  /// Presses the forward (1) or reverse (-1) button; false when it was not taken.
  virtual bool PressDirection(int direction) = 0;
  virtual void Controls(const DriveControls& controls) = 0;
  /// Runs `frames` frames (1/60 s each); returns the game time (s).
  virtual double Step(int frames) = 0;
  /// True once the trailer of the pickup is hitched.
  virtual bool TrailerPicked() = 0;
  /// Looked at every few ticks: a text saying why the run is over (failed, completed), or
  /// empty to go on.
  virtual std::string Verdict() = 0;
};

/// The trucks a course is driven with: rig 0 the tractor alone, rig 1 with the level's
/// trailers.
struct CourseRigs {
  ArticulatedGeometry tractor;
  ArticulatedGeometry level;
};

struct CourseResult {
  /// The verdict that ended the run, or why the runner gave up ("stuck ...", "not within
  /// ..."); empty when every leg was driven and the truck stands in the final bay.
  std::string verdict;
  double seconds = 0.0;
  int legsDriven = 0;
  int pulls = 0;
  /// What each leg did, for the log.
  std::string log;
};

/// Drives `legs` one after another: forward legs by pure pursuit on the tractor, reversing
/// legs by the reversing pilot on the rearmost trailer, the direction buttons pressed with
/// the truck standing between them; a pickup leg ends when the trailer is hitched. Gives
/// up when the truck has not moved a metre in 20 s or after `timeLimit` seconds.
/// BV_AUTOPILOT_TRACE=1 prints every control step.
CourseResult DriveCourse(TruckIo& truck, const std::vector<CourseLeg>& legs, const CourseRigs& rigs,
                         bool startsWithTrailer, double timeLimit);

}  // namespace bv::test
