#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "route_truck_fixture.h"

namespace bv::test {
namespace {

using RouteTruckStartLane = RouteTruckFixture;

// The starting points lie on the road's centre line; the truck starts in the lane the traffic
// drives on, facing along the road, whichever way the start faces.
TEST_F(RouteTruckStartLane, TruckStartsInTheLaneOfTheStoredDrivingSide) {
  struct Case {
    const char* side;  // stored traffic direction, or null for none stored (first only)
    float heading;
    float expectedSide;  // +1 right of the centre line in the direction of travel
  };
  const Case cases[] = {{nullptr, 0.0F, -1.0F},      {"LEFT HAND", 0.0F, -1.0F},
                        {"RIGHT HAND", 0.0F, 1.0F},  {"LEFT HAND", 90.0F, -1.0F},
                        {"RIGHT HAND", 90.0F, 1.0F}, {"RIGHT HAND", 200.0F, 1.0F}};
  constexpr float kLane = 2.25F;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.side != nullptr ? c.side : "nothing stored") + " heading " +
                 std::to_string(c.heading));
    if (c.side != nullptr) {
      settings->SetString("TrafficDirection", c.side);
    } else {
      ASSERT_FALSE(settings->HasKey("TrafficDirection")) << "the first case stores nothing";
    }
    startHeading = c.heading;
    laneOffset = kLane;
    StartLevel();
    ASSERT_NE(truck, nullptr);
    const float h = glm::radians(c.heading);
    const glm::vec3 forward(std::sin(h), 0.0F, std::cos(h));
    const glm::vec3 right(std::cos(h), 0.0F, -std::sin(h));
    const glm::vec3 at = truck->WorldPosition();  // the start is the origin
    EXPECT_NEAR(glm::dot(at, right), c.expectedSide * kLane, 0.05F);
    EXPECT_NEAR(glm::dot(at, forward), 0.0F, 0.05F);
    EXPECT_GT(glm::dot(truck->Forward(), forward), 0.999F);
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

}  // namespace
}  // namespace bv::test
