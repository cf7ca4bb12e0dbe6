/*
 * Runs a control loop over a list of legs: read the poses, let a pilot turn them into controls,
 * send those, step the game six frames. Each leg first gets its travel direction, then a path and
 * pilots built from where the truck stands at that moment. The clock `now` and the last controls
 * sent are shared by the loop and its lambdas. An empty verdict keeps both loops going, so setting
 * it is how a run is given up. The last leg may append further legs to the course when the truck
 * stands crooked in the bay.
 */
#include "tests/modes_autopilot/course_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include <glm/geometric.hpp>

#include "tests/route_autopilot/autopilot.h"

namespace bv::test {
namespace {

// One control update every six frames (0.1 s of game time at 60 fps).
constexpr int kFramesPerTick = 6;
constexpr float kTick = kFramesPerTick / 60.0F;
constexpr int kTicksPerCheck = 5;
constexpr float kStuckMetres = 1.0F;
constexpr double kStuckSeconds = 20.0;
// Parked further off the bay's line or its heading than this (m, degrees), the truck pulls
// out and parks again: the game's own limits are 0.4 m and 5.625 degrees.
constexpr float kShuffleSideways = 0.25F;
constexpr float kShuffleDegrees = 3.5F;

std::string Where(glm::vec2 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(p.x),
                static_cast<double>(p.y));
  return text;
}

// The base for both directions: BackingLimits starts from these and replaces only cruise and
// stopBrake, so a change to laneOffset or lateralAccel here alters reversing too.
AutopilotLimits ForwardLimits() {
  AutopilotLimits limits;
  limits.laneOffset = 0.0F;
  limits.cruise = 7.0F;
  limits.lateralAccel = 1.0F;
  limits.stopBrake = 0.6F;
  return limits;
}

AutopilotLimits BackingLimits() {
  AutopilotLimits limits = ForwardLimits();
  limits.cruise = 2.0F;
  limits.stopBrake = 0.5F;
  return limits;
}

}  // namespace

CourseResult DriveCourse(TruckIo& truck, const std::vector<CourseLeg>& legs, const CourseRigs& rigs,
                         bool startsWithTrailer, double timeLimit) {
  CourseResult result;
  const bool trace = std::getenv("BV_AUTOPILOT_TRACE") != nullptr;
  const AutopilotLimits forward = ForwardLimits();
  const AutopilotLimits backing = BackingLimits();
  // One frame is run just to learn the game's clock; times in the result and messages count from
  // there.
  double now = truck.Step(1);
  const double start = now;
  bool hitched = startsWithTrailer;
  DriveControls held;
  bool sent = false;
  // Passes controls on only when they differ from the last ones. `sent` lets the first call
  // through even if it equals the default values in `held`.
  auto send = [&](const DriveControls& c) {
    if (!sent || c.throttle != held.throttle || c.brake != held.brake || c.steer != held.steer ||
        c.handbrake != held.handbrake) {
      truck.Controls(c);
      held = c;
      sent = true;
    }
  };
  // Brakes on until the truck stands, then the button; false when refused for 6 s.
  auto selectDirection = [&](int wanted) {
    for (int i = 0; i < 60; ++i) {
      // The direction is read back instead of trusting the button's answer. When it already fits,
      // no frame is run and no brake is applied.
      if (truck.Direction() == wanted) {
        return true;
      }
      // The steering stays as last sent, so the front wheels do not swing while the truck brakes
      // to a stand.
      send(DriveControls{0.0F, 1.0F, held.steer, false});
      if (truck.Poses(0)[0].speed < 0.15F) {
        truck.PressDirection(wanted);
      }
      now = truck.Step(kFramesPerTick);
    }
    return false;
  };

  std::ostringstream log;
  // A copy, because shuffle legs may be appended; the loop below reads the size anew each round
  // and so drives them too.
  std::vector<CourseLeg> course = legs;
  int shuffles = 0;
  for (std::size_t index = 0; index < course.size() && result.verdict.empty(); ++index) {
    // Copied, not referenced: the push_back calls further down can reallocate `course` while this
    // leg is still in use. Each leg needs at least one target, since back() is read next.
    const CourseLeg leg = course[index];
    const bool pickup = leg.targets.back().kind == CourseTarget::Kind::Pickup;
    const bool last = index + 1 == course.size();
    // Fixed for the whole leg. A trailer hitched during a pickup leg counts in the poses and
    // geometry from the next leg on.
    const int rig = hitched ? 1 : 0;
    const ArticulatedGeometry& geometry = hitched ? rigs.level : rigs.tractor;
    if (!selectDirection(leg.reverse ? -1 : 1)) {
      result.verdict = "the direction button was refused for 6 s";
      break;
    }
    std::unique_ptr<RoadPlan> plan;
    std::unique_ptr<Autopilot> ahead;
    std::unique_ptr<ReversePilot> back;
    // Plans from the present poses, so it can be called again in mid-leg. The pilots are built on
    // *plan and are therefore destroyed before it is replaced.
    auto planLeg = [&] {
      const std::vector<TruckPose> poses = truck.Poses(rig);
      ahead.reset();
      back.reset();
      plan = std::make_unique<RoadPlan>(
          leg.reverse
              ? ReversePath(poses, geometry, leg)
              : ForwardPath(poses[0].position, poses[0].yawDegrees, leg, last ? 1.0F : 2.0F),
          std::vector<glm::vec2>{}, leg.reverse ? backing : forward);
      // A course crosses no junction, where alone the truck's front counts.
      ahead = std::make_unique<Autopilot>(*plan, forward, 0.0F);
      back = std::make_unique<ReversePilot>(*plan, geometry, backing);
    };
    planLeg();
    log << " leg " << index + 1 << (leg.reverse ? " back " : " ahead ")
        << static_cast<int>(plan->length()) << " m";

    // The stuck watch starts afresh with each leg.
    double stuckSince = now;
    glm::vec2 stuckAt = truck.Poses(rig)[0].position;
    bool done = false;
    for (int tick = 0; result.verdict.empty(); ++tick) {
      const std::vector<TruckPose> poses = truck.Poses(rig);
      DriveControls c;
      if (leg.reverse) {
        c = back->Drive(poses, poses[0].speed, kTick);
        // A finished pull leaves the truck off the old path, so path and pilot are rebuilt. The
        // new pilot's count also keeps this branch from being taken again for the same pull.
        if (back->pulls() > 0) {
          ++result.pulls;
          planLeg();  // straightened: back again from here
          continue;
        }
        const int wanted = back->pullingStraight() ? 1 : -1;
        // The controls just computed belong to the other direction, so they are dropped and
        // computed again after the change. A refusal leaves through the same continue, as the loop
        // condition sees the verdict.
        if (truck.Direction() != wanted) {
          if (!selectDirection(wanted)) {
            result.verdict = "the direction button was refused while straightening the chain";
          }
          continue;
        }
        done = back->stopped();
      } else {
        c = ahead->Drive(poses[0], {}, kTick);
        done = ahead->stopped();
      }
      send(c);
      now = truck.Step(kFramesPerTick);
      if (trace) {
        std::printf("t=%.1f leg=%zu%s pos=%s yaw=%.1f v=%.1f th=%.2f br=%.2f st=%.2f", now - start,
                    index + 1, leg.reverse ? "R" : "F", Where(poses[0].position).c_str(),
                    static_cast<double>(poses[0].yawDegrees),
                    static_cast<double>(poses[0].speed * 3.6F), static_cast<double>(c.throttle),
                    static_cast<double>(c.brake), static_cast<double>(c.steer));
        for (std::size_t i = 1; i < poses.size(); ++i) {
          std::printf(
              " hitch%zu=%.1f", i,
              static_cast<double>(AngleDifference(poses[i - 1].yawDegrees, poses[i].yawDegrees)));
        }
        std::printf(" off=%.2f\n",
                    static_cast<double>(leg.reverse ? back->offPath() : ahead->offLane()));
      }
      // Hitching ends the leg even if the pilot has not stopped yet.
      if (pickup && tick % kTicksPerCheck == 0 && truck.TrailerPicked()) {
        hitched = true;
        done = true;
      }
      if (tick % kTicksPerCheck != 0 && !done) {
        continue;
      }
      std::ostringstream at;
      at << " at " << Where(poses[0].position) << " heading " << poses[0].yawDegrees << ", "
         << poses[0].speed * 3.6F << " km/h, leg " << index + 1 << " of " << course.size() << " ("
         << (leg.reverse ? "reversing" : "forward") << "), after " << now - start << " s";
      // The order matters: the truck's own verdict wins over the time limit, and movement is
      // tested before the stuck time. Creeping 0.3 m per check passes 1 m at the fourth check and
      // restarts the 20 s. A truck that has arrived on the last leg is not called stuck.
      const std::string verdict = truck.Verdict();
      if (!verdict.empty()) {
        result.verdict = verdict + at.str();
      } else if (now - start > timeLimit) {
        result.verdict =
            "not within " + std::to_string(static_cast<int>(timeLimit)) + " s" + at.str();
      } else if (glm::length(poses[0].position - stuckAt) > kStuckMetres) {
        stuckAt = poses[0].position;
        stuckSince = now;
      } else if (now - stuckSince > kStuckSeconds && !(done && last)) {
        result.verdict = "stuck" + at.str();
      }
      if (done && (!last || !result.verdict.empty())) {
        break;
      }
      if (done && last) {
        // In the final bay: brakes held, and the caller (or the game) judges the stop.
        send(DriveControls{0.0F, 1.0F, 0.0F, true});
        now = truck.Step(30);
        result.legsDriven = static_cast<int>(index) + 1;
        // Not square in the bay: out along the bay's line and in again, as a driver
        // shuffles; at most twice.
        const CourseTarget& bay = leg.targets.back();
        const TruckPose p = truck.Poses(rig)[0];
        // The bay's forward direction on the ground as (x, z): heading 0 gives (0, 1), heading 90
        // gives (1, 0).
        const glm::vec2 along(std::sin(bay.heading * 0.017453292F),
                              std::cos(bay.heading * 0.017453292F));
        const glm::vec2 off = p.position - bay.at;
        // The cross product with a unit vector is the distance from the bay's line. For heading 0
        // and an offset of (0.3, 1.0) it is 0.3 m, enough to shuffle; the 1.0 m along the line
        // does not count.
        const float sideways = std::abs(off.x * along.y - off.y * along.x);
        const float turned = std::abs(AngleDifference(p.yawDegrees, bay.heading));
        if (shuffles < 2 && truck.Verdict().empty() &&
            (sideways > kShuffleSideways || turned > kShuffleDegrees)) {
          ++shuffles;
          // At least 10 m, more for a long chain: a last offset of -12 m gives 18 m.
          const float out = std::max(10.0F, -geometry.StraightOffsets().back() + 6.0F);
          // Out is opposite to the way in: a bay that was backed into is left forwards along its
          // heading, one entered forwards is left in reverse. The same leg then follows and
          // becomes the new last one.
          course.push_back(CourseLeg{!leg.reverse,
                                     {CourseTarget{bay.at + along * (leg.reverse ? out : -out),
                                                   bay.heading, CourseTarget::Kind::Gate}}});
          course.push_back(leg);
          log << " (shuffle: " << sideways << " m, " << turned << " deg off)";
        }
        break;
      }
    }
    // The pilot can come to a stop without the trailer being picked up.
    if (pickup && !hitched && result.verdict.empty()) {
      result.verdict = "the trailer was not hitched at the pickup";
    }
    if (result.verdict.empty()) {
      // Shuffle legs count too: a course of one leg with one shuffle ends at 3.
      result.legsDriven = static_cast<int>(index) + 1;
    }
  }
  result.seconds = now - start;
  result.log = log.str();
  return result;
}

}  // namespace bv::test
