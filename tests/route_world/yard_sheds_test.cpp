#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "assets/route_world_meshes.h"
#include "platform/render/mesh_builder.h"
#include "scenes/route_world_layout.h"
#include "scenes/route_world_props.h"

namespace bv::test {
namespace {

using Kind = YardShedPlace::Kind;

// Nearest approach of a road's sampled centre line to `p` (metres, horizontal).
float NearestRoadPoint(const RouteWorldLayout& layout, glm::vec2 p) {
  float best = 1e9F;
  for (const RouteRoad& r : layout.roads) {
    for (const glm::vec3& q : r.points) {
      best = std::min(best, glm::length(glm::vec2(q.x, q.z) - p));
    }
  }
  return best;
}

const YardShedPlace* Find(const std::vector<YardShedPlace>& sheds, Kind kind) {
  auto it = std::find_if(sheds.begin(), sheds.end(),
                         [kind](const YardShedPlace& s) { return s.kind == kind; });
  return it == sheds.end() ? nullptr : &*it;
}

// A square town yard of 40 m at the origin with a road into it from each of `from`.
RouteWorldLayout TownWithRoadsFrom(const std::vector<glm::vec2>& from) {
  RouteWorldLayout layout;
  RouteNode town;
  town.name = "Town";
  town.kind = RouteNode::Kind::Destination;
  town.yardSize = {40.0F, 40.0F};
  layout.nodes.push_back(town);
  for (const glm::vec2& d : from) {
    RouteRoad road;
    road.name = "Road";
    for (float s = 120.0F; s >= 0.0F; s -= 4.0F) {
      road.points.emplace_back(d.x * s, 0.0F, d.y * s);
    }
    layout.roads.push_back(road);
  }
  return layout;
}

TEST(YardSheds, StandBesideTheirPreferredSideUnlessARoadComesInThere) {
  const glm::vec2 east{1, 0}, west{-1, 0}, north{0, 1}, south{0, -1};
  {
    SCOPED_TRACE("no road");
    const RouteWorldLayout open = TownWithRoadsFrom({});
    const auto sheds = TownYardSheds(open, open.nodes[0]);
    ASSERT_EQ(sheds.size(), 3U);
    EXPECT_EQ(Find(sheds, Kind::BigWarehouse)->at, glm::vec2(-30.0F, 4.0F));
    EXPECT_EQ(Find(sheds, Kind::SmallWarehouse)->at, glm::vec2(29.0F, -6.0F));
    EXPECT_EQ(Find(sheds, Kind::Containers)->at, glm::vec2(26.0F, 12.0F));
  }
  {
    SCOPED_TRACE("a road in from the east, where two of them like to stand");
    const RouteWorldLayout town = TownWithRoadsFrom({east});
    const auto sheds = TownYardSheds(town, town.nodes[0]);
    ASSERT_EQ(sheds.size(), 3U);
    for (const YardShedPlace& s : sheds) {
      EXPECT_LT(s.at.x, 20.0F) << "not east of the yard, over the road";
      EXPECT_GT(NearestRoadPoint(town, s.at), 4.5F + s.reach);
    }
    EXPECT_EQ(Find(sheds, Kind::BigWarehouse)->at, glm::vec2(-30.0F, 4.0F)) << "stays put";
    EXPECT_FLOAT_EQ(Find(sheds, Kind::SmallWarehouse)->yaw, 0.0F) << "turned a quarter";
  }
  {
    SCOPED_TRACE("roads in from every side");
    const RouteWorldLayout crossroads = TownWithRoadsFrom({east, west, north, south});
    EXPECT_TRUE(TownYardSheds(crossroads, crossroads.nodes[0]).empty());
  }
}

// The shipped world: every town yard keeps its three sheds, none on a road.
TEST(YardSheds, EveryTownYardOfTheWorldKeepsItsShedsOffTheRoads) {
  std::string error;
  const auto layout = LoadRouteWorldLayout(std::string(BRIMVALE_SOURCE_DIR) + "/content", error);
  ASSERT_TRUE(layout) << error;
  int towns = 0;
  for (const RouteNode& n : layout->nodes) {
    const bool harbour = n.position.z < layout->terrain.coastZ + 120.0F;
    if (n.kind != RouteNode::Kind::Destination || harbour) {
      continue;
    }
    SCOPED_TRACE(n.name);
    ++towns;
    const auto sheds = TownYardSheds(*layout, n);
    EXPECT_EQ(sheds.size(), 3U);
    for (const YardShedPlace& s : sheds) {
      EXPECT_GT(NearestRoadPoint(*layout, s.at), layout->roadWidth * 0.5F + s.reach);
    }
  }
  EXPECT_GE(towns, 5);
}

// A shed turned a quarter (as the sheds of most yards are) keeps its roof on its walls: the
// whole shed is the unturned one with its length and width swapped.
TEST(YardSheds, AQuarterTurnedWarehouseKeepsItsRoofOverItsWalls) {
  const auto bounds = [](float yaw) {
    MeshBuilder b;
    assets::AddWarehouse(b, {0.0F, 0.0F, 0.0F}, yaw, {22.0F, 8.0F, 14.0F}, glm::vec4(1.0F),
                         glm::vec4(0.5F));
    auto mesh = b.Build();
    mesh->ComputeBounds();
    return std::make_pair(mesh->boundsMin, mesh->boundsMax);
  };
  const auto [min0, max0] = bounds(0.0F);
  for (float yaw : {90.0F, -90.0F, 270.0F}) {
    SCOPED_TRACE(yaw);
    const auto [min, max] = bounds(yaw);
    // The door on the front wall sticks out 0.1 m on one side, whichever way the shed faces.
    EXPECT_NEAR(max.x - min.x, max0.z - min0.z, 0.11F);
    EXPECT_NEAR(max.z - min.z, max0.x - min0.x, 0.11F);
    EXPECT_NEAR(max.y, max0.y, 1e-3F);
  }
}

}  // namespace
}  // namespace bv::test
