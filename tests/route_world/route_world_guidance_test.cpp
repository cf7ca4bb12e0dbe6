#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "core/route_catalogue.h"
#include "scenes/route_world_layout.h"

namespace bv::test {
namespace {

const std::string kContent = std::string(BRIMVALE_SOURCE_DIR) + "/content";

class Guidance : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    auto loaded = LoadRouteWorldLayout(kContent, error);
    ASSERT_TRUE(loaded) << error;
    layout = std::make_unique<RouteWorldLayout>(std::move(*loaded));
    catalogue =
        std::make_unique<RouteCatalogue>(LoadRouteCatalogue(kContent + "/route_levels.json"));
  }
  static void TearDownTestSuite() {
    layout.reset();
    catalogue.reset();
  }
  static int Levels() { return static_cast<int>(catalogue->levels.size()); }
  static std::unique_ptr<RouteWorldLayout> layout;
  static std::unique_ptr<RouteCatalogue> catalogue;
};

std::unique_ptr<RouteWorldLayout> Guidance::layout;
std::unique_ptr<RouteCatalogue> Guidance::catalogue;

float Flat(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Distance from a point to the nearest road centre line (metres, horizontal).
float FromRoad(const RouteWorldLayout& layout, const glm::vec3& p) {
  float best = 1e9F;
  for (const RouteRoad& r : layout.roads) {
    for (std::size_t i = 0; i + 1 < r.points.size(); ++i) {
      const glm::vec2 a(r.points[i].x, r.points[i].z);
      const glm::vec2 ab = glm::vec2(r.points[i + 1].x, r.points[i + 1].z) - a;
      const float t =
          std::clamp(glm::dot(glm::vec2(p.x, p.z) - a, ab) / glm::dot(ab, ab), 0.0F, 1.0F);
      best = std::min(best, glm::length(glm::vec2(p.x, p.z) - (a + ab * t)));
    }
  }
  return best;
}

// On a road's asphalt, or on a junction's pad (where the path turns in an arc).
bool OnAsphalt(const RouteWorldLayout& layout, const glm::vec3& p) {
  for (const RouteNode& n : layout.nodes) {
    const float half =
        n.kind == RouteNode::Kind::Destination ? 0.0F : layout.junctionPadSize * 0.5F;
    if (std::abs(p.x - n.position.x) < half && std::abs(p.z - n.position.z) < half) {
      return true;
    }
  }
  return FromRoad(layout, p) < layout.roadWidth * 0.5F;
}

// The autopilot's road: it starts where the truck stands and ends in the stop zone, with
// every point on asphalt, no jump a truck could not drive and no bend tighter than a truck
// can take.
TEST_F(Guidance, EveryLevelPathIsOneDrivableRoadFromStartToStopZone) {
  for (int n = 1; n <= Levels(); ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const LevelData& level = catalogue->levels[static_cast<std::size_t>(n - 1)];
    const std::vector<glm::vec3> path = layout->LevelPath(n);
    ASSERT_GE(path.size(), 10U);
    const RouteStartPoint* start =
        layout->FindStartPoint(std::string(NameOf(level._StartingPoint)));
    const RouteNode* end = layout->FindNode(std::string(NameOf(level._FinalPoint)));
    ASSERT_TRUE(start && end);
    EXPECT_LT(glm::length(path.front() - start->position), 0.01F);
    EXPECT_LT(std::abs(path.back().x - end->position.x), end->stopZoneSize.x * 0.5F);
    EXPECT_LT(std::abs(path.back().z - end->position.z), end->stopZoneSize.z * 0.5F);
    // The first step leaves the way the truck faces.
    const glm::vec3 ahead = path[3] - path[0];
    const float heading = std::atan2(ahead.x, ahead.z) * 57.29578F;
    EXPECT_LT(std::abs(std::remainder(heading - start->heading, 360.0F)), 10.0F);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      ASSERT_LE(glm::length(path[i + 1] - path[i]), layout->sampleSpacing * 1.5F) << "at " << i;
      ASSERT_GT(glm::length(path[i + 1] - path[i]), 0.0F) << "at " << i;
      ASSERT_TRUE(OnAsphalt(*layout, path[i])) << "at " << i;
    }
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
      const glm::vec2 a =
          glm::normalize(glm::vec2(path[i].x - path[i - 1].x, path[i].z - path[i - 1].z));
      const glm::vec2 b =
          glm::normalize(glm::vec2(path[i + 1].x - path[i].x, path[i + 1].z - path[i].z));
      const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0F, 1.0F));
      const float arm = 0.5F * (Flat(path[i - 1], path[i]) + Flat(path[i], path[i + 1]));
      ASSERT_TRUE(angle < 1e-3F || arm / angle >= 12.0F) << "radius " << arm / angle << " at " << i;
    }
  }
}

TEST_F(Guidance, PathsOfLevelsTheLayoutDoesNotHaveAreEmpty) {
  EXPECT_TRUE(layout->LevelPath(0).empty());
  EXPECT_TRUE(layout->LevelPath(Levels() + 100).empty());
}

// At every junction the path passes, the level shows exactly the arrow of the way the path
// leaves it; junctions off the path show nothing.
TEST_F(Guidance, ArrowsPointAlongEachLevelsPath) {
  for (int n = 1; n <= Levels(); ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const RouteLevelRoute* level = layout->FindLevel(n);
    ASSERT_NE(level, nullptr);
    const std::vector<glm::vec3> path = layout->LevelPath(n);
    int junctionsPassed = 0;
    for (const RouteNode& node : layout->nodes) {
      if (node.kind != RouteNode::Kind::Junction) {
        continue;
      }
      auto through =
          std::min_element(path.begin(), path.end(), [&](const glm::vec3& p, const glm::vec3& q) {
            return Flat(p, node.position) < Flat(q, node.position);
          });
      if (Flat(*through, node.position) > layout->junctionPadSize * 0.5F) {
        through = path.end();
      }
      auto flags =
          std::find_if(level->directions.begin(), level->directions.end(),
                       [&](const RouteDiversionFlags& f) { return f.diversion == node.name; });
      if (through == path.end()) {
        EXPECT_EQ(flags, level->directions.end()) << node.name << " is off the path";
        continue;
      }
      ++junctionsPassed;
      ASSERT_NE(flags, level->directions.end()) << "no arrows at " << node.name;
      // Where the path is out of the junction on its way on.
      glm::vec3 out = *through;
      for (auto it = through;
           it != path.end() && Flat(*it, node.position) < layout->junctionPadSize; ++it) {
        out = *it;
      }
      const glm::vec3 d = out - node.position;
      const bool alongX = std::abs(d.x) > std::abs(d.z);
      EXPECT_EQ(flags->xp, alongX && d.x > 0.0F) << node.name;
      EXPECT_EQ(flags->xn, alongX && d.x < 0.0F) << node.name;
      EXPECT_EQ(flags->zp, !alongX && d.z > 0.0F) << node.name;
      EXPECT_EQ(flags->zn, !alongX && d.z < 0.0F) << node.name;
    }
    EXPECT_EQ(static_cast<std::size_t>(junctionsPassed), level->directions.size());
    EXPECT_GT(junctionsPassed, 0);
  }
}

bool Covered(const std::vector<RouteDeadlyZone>& zones, const glm::vec3& p) {
  return std::any_of(zones.begin(), zones.end(), [&](const RouteDeadlyZone& z) {
    const glm::vec3 d = glm::abs(p - z.centre);
    return d.x <= z.size.x * 0.5F && d.y <= z.size.y * 0.5F && d.z <= z.size.z * 0.5F;
  });
}

// A truck that leaves the land at any edge, at any height it could be at, is in a deadly
// zone before it can fall off; one in the harbour water is too. The roads are clear.
TEST_F(Guidance, DeadlyZonesCoverTheWorldsEdgesAndTheWater) {
  const std::vector<RouteDeadlyZone> zones = layout->AllDeadlyZones();
  const float half = layout->terrain.size * 0.5F;
  for (float along = -half - 30.0F; along <= half + 30.0F; along += 10.0F) {
    for (float y : {layout->terrain.seaFloor - 10.0F, 0.0F, 60.0F, 450.0F}) {
      for (float edge : {-half - 15.0F, -half + 5.0F, half - 5.0F, half + 15.0F}) {
        EXPECT_TRUE(Covered(zones, {along, y, edge})) << along << " " << y << " " << edge;
        EXPECT_TRUE(Covered(zones, {edge, y, along})) << edge << " " << y << " " << along;
      }
    }
  }
  for (float x = -half + 30.0F; x < half - 30.0F; x += 50.0F) {
    const float z = layout->terrain.coastZ - 60.0F;
    EXPECT_TRUE(Covered(zones, {x, layout->terrain.seaLevel - 1.0F, z})) << "water at " << x;
  }
  for (const RouteRoad& r : layout->roads) {
    for (const glm::vec3& p : r.points) {
      ASSERT_FALSE(Covered(zones, p + glm::vec3(0.0F, 1.0F, 0.0F))) << "road " << r.name;
    }
  }
}

}  // namespace
}  // namespace bv::test
