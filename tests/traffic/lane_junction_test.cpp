#include <cmath>
#include <optional>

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

}  // namespace
}  // namespace bv::test
