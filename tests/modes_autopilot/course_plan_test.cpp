// How the autopilot reads a level into legs, and the angle arithmetic it steers by.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/checkpoint_levels.h"
#include "tests/modes_autopilot/articulated_pilot.h"
#include "tests/modes_autopilot/checkpoint_course.h"

namespace bv::test {
namespace {

using Kind = CourseTarget::Kind;

// A level on the ground: the truck starts at the origin facing +Z; `gates` and `final`
// as (x, z, heading).
CheckpointLevel LevelOf(std::vector<glm::vec3> gates, glm::vec3 final,
                        std::optional<glm::vec3> pickup = std::nullopt) {
  CheckpointLevel level;
  level.start = GroundPose{{0.0F, 0.0F}, 0.0F};
  for (const glm::vec3& g : gates) {
    CheckpointGate gate;
    gate.box.pose = GroundPose{{g.x, g.y}, g.z};
    level.checkpoints.push_back(gate);
  }
  level.final.box.pose = GroundPose{{final.x, final.y}, final.z};
  if (pickup) {
    level.pickup = TrailerPickup{GroundPose{{pickup->x, pickup->y}, pickup->z}, {5.0F, 4.0F}};
    level.hasTrailer = true;
  }
  return level;
}

// Legs as text: "B" back or "F" forward, then a letter per target (P pickup, G gate, F final).
std::string Shape(const std::vector<CourseLeg>& legs) {
  std::string out;
  for (const CourseLeg& leg : legs) {
    out += out.empty() ? "" : " ";
    out += leg.reverse ? "B:" : "F:";
    for (const CourseTarget& t : leg.targets) {
      out += t.kind == Kind::Pickup ? "P" : t.kind == Kind::Gate ? "G" : "F";
    }
  }
  return out;
}

TEST(CoursePlan, ATargetBehindTheTruckAsItStandsAtThePreviousOneIsBackedTo) {
  struct Case {
    const char* what;
    CheckpointLevel level;
    std::string legs;
  };
  const Case cases[] = {
      {"gates and bay ahead", LevelOf({{0, 30, 0}, {0, 60, 0}}, {0, 90, 0}), "F:GGF"},
      {"bay straight behind", LevelOf({}, {0, -25, 0}), "B:F"},
      {"out backwards through a gate, then on", LevelOf({{0, -13, 0}, {0, 30, 0}}, {0, 60, 0}),
       "B:G F:GF"},
      {"past the bay, then back into it", LevelOf({{0, 50, 0}}, {-16, 35, 0}), "F:G B:F"},
      // What comes after a gate is judged by where the truck faces there: turned round at
      // the gate, the bay beyond it is ahead again, and the truck drives on without a stop.
      {"turned round at a gate", LevelOf({{0, 40, 180}}, {0, 10, 180}), "F:GF"},
      {"pickup behind, then the course", LevelOf({{0, 30, 0}}, {0, 60, 0}, glm::vec3{0, -16, 0}),
       "B:P F:GF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shape(PlanCourse(c.level, -1.4F)), c.legs) << c.what;
  }
}

TEST(CoursePlan, ThePickupTargetPutsTheFifthWheelJustPastTheKingpin) {
  // Kingpin at (0, -16) with the trailer's nose facing +Z; the fifth wheel sits 1.4 m behind
  // the tractor's origin: the tractor stops with its origin 0.9 m ahead of the kingpin.
  const std::vector<CourseLeg> legs =
      PlanCourse(LevelOf({}, {0, 40, 0}, glm::vec3{0, -16, 0}), -1.4F);
  ASSERT_FALSE(legs.empty());
  const CourseTarget& pickup = legs.front().targets.front();
  EXPECT_NEAR(pickup.at.x, 0.0F, 1e-4F);
  EXPECT_NEAR(pickup.at.y, -15.1F, 1e-4F);
  EXPECT_EQ(pickup.heading, 0.0F);
}

TEST(CoursePlan, AnglesDifferTheShortWayRound) {
  struct Case {
    float a, b, difference;
  };
  for (const Case& c :
       {Case{359.0F, 3.0F, -4.0F}, Case{3.0F, 359.0F, 4.0F}, Case{180.0F, -180.0F, 0.0F},
        Case{10.0F, 370.0F, 0.0F}, Case{90.0F, 270.0F, -180.0F}}) {
    EXPECT_NEAR(std::abs(AngleDifference(c.a, c.b)), std::abs(c.difference), 1e-4F)
        << c.a << " against " << c.b;
    if (std::abs(c.difference) < 179.0F) {
      EXPECT_NEAR(AngleDifference(c.a, c.b), c.difference, 1e-4F) << c.a << " against " << c.b;
    }
  }
}

TEST(CoursePlan, ABackingPathEndsWhereTheRearmostAxleStandsWithTheTractorInTheBay) {
  // A tractor with its rear axle 2 m behind its origin and a fifth wheel 1.5 m behind it; a
  // trailer whose kingpin is 5 m ahead of its origin and axle 4 m behind.
  ArticulatedGeometry g;
  g.wheelbase = 4.6F;
  g.units = {UnitGeometry{-2.0F, 0.0F, -1.5F}, UnitGeometry{-4.0F, 5.0F, 0.0F}};
  ASSERT_EQ(g.StraightOffsets().size(), 2U);
  EXPECT_FLOAT_EQ(g.StraightOffsets()[1], -6.5F);
  EXPECT_FLOAT_EQ(g.TrailerLength(1), 9.0F);
  EXPECT_FLOAT_EQ(g.CouplingBehind(0), -0.5F);
  // Standing straight at (0, 0) facing +Z, backing into a bay at (3, -70) facing +Z.
  const std::vector<TruckPose> units{TruckPose{{0.0F, 0.0F}, 0.0F, 0.0F},
                                     TruckPose{{0.0F, -6.5F}, 0.0F, 0.0F}};
  const CourseLeg leg{true, {CourseTarget{{3.0F, -70.0F}, 0.0F, Kind::Final}}};
  const std::vector<glm::vec3> path = ReversePath(units, g, leg);
  ASSERT_GE(path.size(), 2U);
  EXPECT_NEAR(path.front().x, 0.0F, 1e-3F);
  EXPECT_NEAR(path.front().z, -10.5F, 1e-3F);
  EXPECT_NEAR(path.back().x, 3.0F, 1e-3F);
  EXPECT_NEAR(path.back().z, -80.5F, 1e-3F);
  // With room to spare it backs straight first and swings over late: the first quarter keeps
  // to the start's line.
  EXPECT_NEAR(path[path.size() / 4].x, 0.0F, 0.05F);
}

}  // namespace
}  // namespace bv::test
