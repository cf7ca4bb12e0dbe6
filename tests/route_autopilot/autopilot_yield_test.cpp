#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/route_autopilot/autopilot.h"

namespace bv::test {
namespace {

// The front of a truck of the usual length, from its middle (m).
constexpr float kFront = 6.0F;

// The centre line of a straight road north (+Z), 400 m long, a point every 5 m.
std::vector<glm::vec3> NorthCentre() {
  std::vector<glm::vec3> centre;
  for (float z = 0.0F; z <= 400.0F; z += 5.0F) {
    centre.emplace_back(0.0F, 0.0F, z);
  }
  return centre;
}

// A straight road north (+Z) with the truck 20 m along in its lane (2.25 m left of the centre
// line, x = -2.25) heading north; the lane starts at once so the truck is in it.
struct StraightRoad {
  AutopilotLimits limits = [] {
    AutopilotLimits l;
    l.laneMerge = 1.0F;
    return l;
  }();
  RoadPlan plan{NorthCentre(), {}, limits};

  static TruckPose Truck(float speed) { return {{-2.25F, 20.0F}, 0.0F, speed}; }
};

// A vehicle `ahead` metres in front of the truck, `right` metres right of its lane.
TrafficSeen Seen(float ahead, float right, glm::vec2 velocity, float yawDegrees) {
  return {{-2.25F + right, 20.0F + ahead}, velocity, yawDegrees};
}

struct YieldCase {
  std::string what;
  TrafficSeen vehicle;
  bool drivesOn;
};

TEST(AutopilotYield, PassesVehiclesWaitingForTheTruckButNeverOneMovingOrQueueingInItsLane) {
  const std::vector<YieldCase> cases = {
      {"standing facing the truck beside its line", Seen(15, 1.8F, {0, 0}, 180), true},
      {"nearly standing facing the truck", Seen(15, -1.8F, {0, -0.6F}, 175), true},
      {"standing beside the lane", Seen(12, 3.5F, {0, 0}, 90), true},
      {"standing in the lane going the truck's way", Seen(15, 1.8F, {0, 0}, 0), false},
      {"moving towards the truck in its lane", Seen(15, 1.8F, {0, -5}, 180), false},
      {"moving the truck's way just ahead", Seen(15, 0.0F, {0, 3}, 0), false},
      {"about to cross the lane ahead", Seen(14, 8.0F, {-4, 0}, 270), false},
      {"standing facing the truck squarely at its bumper", Seen(9, 0.3F, {0, 0}, 180), false},
  };
  for (const YieldCase& c : cases) {
    StraightRoad road;
    Autopilot pilot(road.plan, road.limits, kFront);
    const DriveControls drive = pilot.Drive(StraightRoad::Truck(1.0F), {c.vehicle}, 0.1F);
    EXPECT_EQ(drive.throttle > 0.0F, c.drivesOn) << c.what;
    EXPECT_EQ(drive.brake > 0.0F, !c.drivesOn) << c.what;
  }
}

// The road north through a junction 25 m ahead: the truck waits at the junction's mouth
// while traffic drives through it or is about to, and drives on for traffic that waits or
// has gone.
TEST(AutopilotYield, EntersAJunctionOnlyWhenNoTrafficDrivesThroughIt) {
  StraightRoad road;
  road.limits.junctionBox = 15.0F;
  const RoadPlan plan(NorthCentre(), {glm::vec2(0.0F, 45.0F)}, road.limits);
  const std::vector<YieldCase> cases = {
      {"turning through the junction", {{6.0F, 49.0F}, {-3.0F, 6.0F}, 330}, false},
      {"about to drive into it from the side", {{30.0F, 47.0F}, {-12.0F, 0.0F}, 270}, false},
      {"waiting at its mouth", {{20.0F, 47.0F}, {0.0F, 0.0F}, 270}, true},
      {"driving away from it", {{30.0F, 43.0F}, {12.0F, 0.0F}, 90}, true},
  };
  for (const YieldCase& c : cases) {
    // At walking pace, the front of a long truck 1.5 m short of the junction's mouth.
    Autopilot pilot(plan, road.limits, 8.5F);
    const DriveControls drive = pilot.Drive(StraightRoad::Truck(2.0F), {c.vehicle}, 0.1F);
    EXPECT_EQ(drive.brake > 0.0F, !c.drivesOn) << c.what;
  }
}

// The same junction, the truck's middle 10 m short of its mouth while a car turns through it
// (busy) or none is near: a long truck's nose must stop short of the mouth too, not poke into
// the turn as if every truck were of the usual length; and it comes up to the mouth no faster
// than it can still stop there from, for a car that turns in late.
TEST(AutopilotYield, HoldsItsOwnFrontShortOfABusyJunction) {
  StraightRoad road;
  road.limits.junctionBox = 15.0F;
  const RoadPlan plan(NorthCentre(), {glm::vec2(0.0F, 45.0F)}, road.limits);
  const TrafficSeen turning{{6.0F, 49.0F}, {-3.0F, 6.0F}, 330};
  struct FrontCase {
    float front;
    bool busy;
    float speed;
    bool drivesOn;
  };
  const std::vector<FrontCase> cases = {
      {4.5F, true, 2.0F, true},    {kFront, true, 2.0F, true}, {8.5F, true, 2.0F, false},
      {8.5F, false, 2.0F, true},   {9.5F, true, 2.0F, false},  {kFront, false, 5.0F, false},
      {kFront, false, 3.0F, true},
  };
  for (const FrontCase& c : cases) {
    Autopilot pilot(plan, road.limits, c.front);
    std::vector<TrafficSeen> traffic;
    if (c.busy) {
      traffic.push_back(turning);
    }
    const DriveControls drive = pilot.Drive(StraightRoad::Truck(c.speed), traffic, 0.1F);
    EXPECT_EQ(drive.throttle > 0.0F, c.drivesOn)
        << c.front << " m front at " << c.speed << " m/s, busy " << c.busy;
    EXPECT_EQ(drive.brake > 0.0F, !c.drivesOn)
        << c.front << " m front at " << c.speed << " m/s, busy " << c.busy;
  }
}

TEST(AutopilotYield, WaitsForAVehicleStandingAcrossItsLaneThenCreepsPastAtWalkingPace) {
  StraightRoad road;
  Autopilot pilot(road.plan, road.limits, kFront);
  const std::vector<TrafficSeen> across = {Seen(11.5F, 1.8F, {0, 0}, 90)};
  // It may move off any moment: the truck stands for a few seconds first.
  float stood = 0.0F;
  while (pilot.Drive(StraightRoad::Truck(0.0F), across, 0.1F).throttle == 0.0F && stood < 20) {
    stood += 0.1F;
  }
  EXPECT_GE(stood, 2.0F);
  EXPECT_LE(stood, 6.0F);
  // Then it creeps: on at walking pace, no faster.
  EXPECT_GT(pilot.Drive(StraightRoad::Truck(1.0F), across, 0.1F).throttle, 0.0F);
  const DriveControls fast = pilot.Drive(StraightRoad::Truck(4.0F), across, 0.1F);
  EXPECT_EQ(fast.throttle, 0.0F);
  EXPECT_GT(fast.brake, 0.0F);
  // Once it drives off across the lane the truck waits again for the next one that stops.
  pilot.Drive(StraightRoad::Truck(1.0F), {}, 0.1F);
  EXPECT_EQ(pilot.Drive(StraightRoad::Truck(0.0F), across, 0.1F).throttle, 0.0F);
}

TEST(AutopilotYield, MovesOverToGoByAVehicleStandingAcrossButHoldsWhereTwoLeaveNoGap) {
  const auto afterWait = [](const std::vector<TrafficSeen>& standing) {
    StraightRoad road;
    Autopilot pilot(road.plan, road.limits, kFront);
    for (int i = 0; i < 100; ++i) {
      pilot.Drive(StraightRoad::Truck(0.0F), standing, 0.1F);
    }
    return pilot.Drive(StraightRoad::Truck(0.5F), standing, 0.1F);
  };
  const DriveControls oneSide = afterWait({Seen(9, 2.6F, {0, 0}, 270)});
  EXPECT_GT(oneSide.throttle, 0.0F);
  EXPECT_LT(oneSide.steer, 0.0F) << "moves over to the left, away from it";
  const DriveControls squeezed =
      afterWait({Seen(9, 2.6F, {0, 0}, 270), Seen(10, -2.6F, {0, 0}, 90)});
  EXPECT_EQ(squeezed.throttle, 0.0F);
  EXPECT_GT(squeezed.brake, 0.0F);
}

// A car that has turned towards the truck and stopped at an angle just off its bumper
// (across its lane, or facing it) leaves too little room for the usual sidestep, and it
// waits for the truck: the truck holds at first in case it moves, then squeezes by further
// over, away from it.
TEST(AutopilotYield, SqueezesByAVehicleStandingAtAnAngleAtItsBumperAfterALongWait) {
  for (const float yaw : {230.0F, 215.0F}) {
    StraightRoad road;
    Autopilot pilot(road.plan, road.limits, kFront);
    const std::vector<TrafficSeen> angled = {Seen(9, -2.3F, {0, 0}, yaw)};
    float stood = 0.0F;
    while (pilot.Drive(StraightRoad::Truck(0.0F), angled, 0.1F).throttle == 0.0F && stood < 30) {
      stood += 0.1F;
    }
    EXPECT_GE(stood, 8.0F) << "heading " << yaw;
    EXPECT_LE(stood, 12.0F) << "heading " << yaw;
    const DriveControls by = pilot.Drive(StraightRoad::Truck(0.5F), angled, 0.1F);
    EXPECT_GT(by.throttle, 0.0F) << "heading " << yaw;
    EXPECT_GT(by.steer, 0.0F) << "heading " << yaw << ": moves over to the right, away from it";
  }
}

// A route truck starts in its lane, beside its starting point on the centre line, with
// traffic streaming by the other way in the next lane. The lane it keeps to starts there
// too: it drives off without waiting for that stream, on either side of the road, and still
// stops for a car coming at it in its own lane.
TEST(AutopilotYield, DrivesOffFromItsStartPastOncomingTrafficInTheNextLane) {
  struct SideCase {
    const char* side;
    float laneOffset;  // right of the centre line (m)
    float carRight;    // the car's place, right of the centre line (m)
    bool drivesOn;
  };
  const std::vector<SideCase> cases = {
      {"left, the car in the right lane", -2.25F, 2.25F, true},
      {"right, the car in the left lane", 2.25F, -2.25F, true},
      {"left, the car in the truck's lane", -2.25F, -2.25F, false},
  };
  const std::vector<glm::vec3> centre = NorthCentre();
  for (const SideCase& c : cases) {
    AutopilotLimits limits;
    limits.laneOffset = c.laneOffset;
    const RoadPlan plan(centre, {}, limits);
    Autopilot pilot(plan, limits, kFront);
    const TruckPose start{{c.laneOffset, 1.0F}, 0.0F, 0.5F};
    const TrafficSeen oncoming{{c.carRight, 16.0F}, {0.0F, -12.0F}, 180.0F};
    const DriveControls drive = pilot.Drive(start, {oncoming}, 0.1F);
    EXPECT_EQ(drive.throttle > 0.0F, c.drivesOn) << c.side;
    EXPECT_EQ(drive.brake > 0.0F, !c.drivesOn) << c.side;
  }
}

// Out of a junction the truck is back in its lane by the pad's edge: there the oncoming
// traffic waits at the junction's mouth, and a car whose turn starts before the pad stands
// part way across the centre line, its nose angled towards the truck's lane. A truck still
// cutting towards the centre line there clips it and the two stand nose to nose for good.
TEST(AutopilotYield, LeavesAJunctionInItsLaneClearOfACarWaitingToTurnOutAtTheFarMouth) {
  struct SideCase {
    const char* side;
    float laneOffset;  // right of the centre line (m)
    glm::vec2 car;     // the waiting car's middle, 19 m past the junction's centre
    float carYaw;      // degrees: facing the truck, turned 13 degrees towards its lane
  };
  const std::vector<SideCase> cases = {
      {"left-hand traffic", -2.25F, {1.2F, 119.0F}, 193.0F},
      {"right-hand traffic", 2.25F, {-1.2F, 119.0F}, 167.0F},
  };
  const std::vector<glm::vec3> centre = NorthCentre();
  constexpr float kCarHalfLength = 2.1F;
  constexpr float kCarHalfWidth = 0.9F;
  constexpr float kTruckHalfWidth = 1.3F;
  constexpr float kMargin = 0.3F;
  for (const SideCase& c : cases) {
    AutopilotLimits limits;
    limits.laneOffset = c.laneOffset;
    const RoadPlan plan(centre, {glm::vec2(0.0F, 100.0F)}, limits);
    const float yaw = c.carYaw * 0.017453292F;
    const glm::vec2 facing(std::sin(yaw), std::cos(yaw));
    // The car's corner nearest the truck's side of the road.
    const float reach = kCarHalfLength * std::abs(facing.x) + kCarHalfWidth * std::abs(facing.y);
    const float towardsTruck = c.laneOffset < 0.0F ? -1.0F : 1.0F;
    const float corner = c.car.x * towardsTruck + reach;  // metres towards the truck's side
    for (float s = 0.0F; s < plan.length(); s += 0.5F) {
      const glm::vec2 p = plan.PointAt(s);
      if (std::abs(p.y - c.car.y) > kCarHalfLength + 0.5F) {
        continue;
      }
      // How far the truck's near side stays from the centre line on its own side.
      const float side = p.x * towardsTruck - kTruckHalfWidth;
      EXPECT_GT(side, corner + kMargin) << c.side << " at z = " << p.y;
    }
  }
}

// A truck that came to a stand with its nose a little past a junction's mouth has not entered
// the turns: it still waits while a car turns through. Once rolling in, or well inside, it
// clears the junction instead of stopping in it.
TEST(AutopilotYield, WaitsWithItsNoseJustPastTheMouthButClearsAJunctionItIsIn) {
  StraightRoad road;
  road.limits.junctionBox = 15.0F;
  const std::vector<glm::vec3> centre = NorthCentre();
  const RoadPlan plan(centre, {glm::vec2(0.0F, 45.0F)}, road.limits);
  const TrafficSeen turning{{6.0F, 49.0F}, {-3.0F, 6.0F}, 330};
  // The lane enters the box about 10 m ahead of the truck's middle.
  struct NoseCase {
    const char* what;
    float front;
    float speed;
    bool drivesOn;
  };
  const std::vector<NoseCase> cases = {
      {"standing, nose 2 m past the mouth", 12.0F, 0.0F, false},
      {"rolling in, nose 2 m past the mouth", 12.0F, 2.0F, true},
      {"standing, nose 8 m into the junction", 18.0F, 0.0F, true},
  };
  for (const NoseCase& c : cases) {
    Autopilot pilot(plan, road.limits, c.front);
    const DriveControls drive = pilot.Drive(StraightRoad::Truck(c.speed), {turning}, 0.1F);
    EXPECT_EQ(drive.throttle > 0.0F, c.drivesOn) << c.what;
    EXPECT_EQ(drive.brake > 0.0F, !c.drivesOn) << c.what;
  }
}

}  // namespace
}  // namespace bv::test
