#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/traffic/lane.h"

namespace bv::test {
namespace {

// A square loop of 400 m (100 m sides from the origin, anticlockwise seen from above), with
// boxes of 10 m radius round its first corner (the loop's start) and the middle of its
// second side.
Lane Square(bool closed) {
  Lane lane({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}}, closed);
  lane.MarkJunctions({{{0, 0, 0}, 10.0F}, {{100, 0, 50}, 10.0F}});
  return lane;
}

TEST(LaneJunctions, TheNextBoxIsMeasuredFromThePointAlongTheLane) {
  struct Case {
    const char* where;
    bool closed;
    float s;
    float ahead;
    std::optional<Lane::Box> box;
  };
  const Case cases[] = {
      {"before the side's box", true, 100.0F, 100.0F, Lane::Box{40.0F, 60.0F}},
      {"inside the side's box", true, 150.0F, 100.0F, Lane::Box{-10.0F, 10.0F}},
      {"the box is farther than asked", true, 100.0F, 30.0F, std::nullopt},
      {"round the loop to the box across its start", true, 350.0F, 100.0F, Lane::Box{40.0F, 60.0F}},
      {"just after the start, still in that box", true, 5.0F, 100.0F, Lane::Box{-15.0F, 5.0F}},
      {"an open lane starts in its first box", false, 5.0F, 100.0F, Lane::Box{-5.0F, 5.0F}},
      {"an open lane has nothing after its last box", false, 200.0F, 500.0F, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const Lane lane = Square(c.closed);
    const std::optional<Lane::Box> box = lane.JunctionAhead(c.s, c.ahead);
    ASSERT_EQ(box.has_value(), c.box.has_value());
    if (box) {
      EXPECT_NEAR(box->enter, c.box->enter, 0.6F);
      EXPECT_NEAR(box->exit, c.box->exit, 0.6F);
    }
  }
}

TEST(LaneJunctions, ALaneWithoutBoxesOrWithBadValuesHasNone) {
  Lane lane({{0, 0, 0}, {100, 0, 0}}, false);
  EXPECT_FALSE(lane.JunctionAhead(0.0F, 1000.0F));
  lane.MarkJunctions({{{50, 0, 0}, -5.0F}, {{50, 0, 0}, std::nanf("")}});
  EXPECT_FALSE(lane.JunctionAhead(0.0F, 1000.0F));
  lane.MarkJunctions({{{50, 0, 0}, 5.0F}});
  EXPECT_TRUE(lane.JunctionAhead(0.0F, 1000.0F));
  EXPECT_FALSE(lane.JunctionAhead(std::nanf(""), 1000.0F));
}

// A road along +X from x = -200 to a corner at the origin, then along +Z: its corner rounded
// on an arc of `radius` metres (none for 0), sampled every 4 m as the world's roads are.
Lane RoundedCorner(float radius) {
  std::vector<glm::vec3> points;
  for (float x = -200.0F; x < -radius; x += 4.0F) {
    points.emplace_back(x, 0.0F, 0.0F);
  }
  if (radius <= 0.0F) {
    points.emplace_back(0.0F, 0.0F, 0.0F);
  } else {
    const int steps = static_cast<int>(std::ceil(radius * 1.5708F / 4.0F));
    for (int i = 0; i <= steps; ++i) {
      const float a = 1.5708F * static_cast<float>(i) / static_cast<float>(steps);
      points.emplace_back(-radius + radius * std::sin(a), 0.0F, radius - radius * std::cos(a));
    }
  }
  for (float z = radius + 4.0F; z <= 200.0F; z += 4.0F) {
    points.emplace_back(0.0F, 0.0F, z);
  }
  return Lane(std::move(points), false);
}

// A vehicle waits at a box's mouth: where the lane turns through the box on an arc wider than
// the box, the mouth moves back to where the lane is still straight, so a waiting vehicle does
// not stand angled with its nose across the road. Straight lanes and gentle bends keep it.
TEST(LaneJunctions, ABoxTakesInTheTurnThatStartsBeforeItsEdge) {
  struct Case {
    const char* where;
    float cornerRadius;  // of the lane's arc round the corner (0: a sharp corner)
    float boxRadius;
    float enterAtLeast;  // metres of lane from the start to the box's entry
    float enterAtMost;
  };
  // The lane reaches the corner after 200 m; an arc of radius r starts r metres before it.
  const Case cases[] = {
      {"a sharp corner: the box's own edge", 0.0F, 15.0F, 184.5F, 185.5F},
      {"an arc inside the box: the box's own edge", 10.0F, 15.0F, 184.0F, 185.5F},
      {"an arc of 24 m beyond a 15 m box: before the arc", 24.0F, 15.0F, 170.0F, 176.0F},
      {"an arc of 26 m beyond a 15 m box: before the arc", 26.0F, 15.0F, 168.0F, 174.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Lane lane = RoundedCorner(c.cornerRadius);
    lane.MarkJunctions({{{0, 0, 0}, c.boxRadius}});
    const std::optional<Lane::Box> box = lane.JunctionAhead(0.0F, 1000.0F);
    ASSERT_TRUE(box.has_value());
    EXPECT_GE(box->enter, c.enterAtLeast);
    EXPECT_LE(box->enter, c.enterAtMost);
    // The vehicle at the mouth heads along the road it came on.
    EXPECT_NEAR(lane.DirectionAt(box->enter - 1.0F).x, 1.0F, 1e-3F);
  }
  // A gentle bend through the box (a 150 m radius) is no turn at a junction.
  std::vector<glm::vec3> bend;
  for (int i = 0; i <= 60; ++i) {
    const float a = 0.8F * static_cast<float>(i) / 60.0F;
    bend.emplace_back(150.0F * std::sin(a), 0.0F, 150.0F - 150.0F * std::cos(a));
  }
  Lane gentle(bend, false);
  const glm::vec3 middle = gentle.PointAt(gentle.length() * 0.5F);
  gentle.MarkJunctions({{middle, 15.0F}});
  const std::optional<Lane::Box> box = gentle.JunctionAhead(0.0F, 1000.0F);
  ASSERT_TRUE(box.has_value());
  EXPECT_NEAR(box->enter, gentle.length() * 0.5F - 15.0F, 0.6F);
}

}  // namespace
}  // namespace bv::test
