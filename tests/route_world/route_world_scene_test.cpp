/*
 * Loads the shipped route layout and level catalogue and checks the scene built from them, mostly
 * by looking up root objects by name and inspecting their children, tags and colliders. The
 * fixture loads both data sets once for the suite, then each fixture test builds the scene afresh
 * in its own engine, so the loads must succeed before a scene is built. The last test needs no
 * scene: it loads its own layout and compares the road points with the carved height map.
 */
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "core/route_catalogue.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/physics/collider.h"
#include "route/levels_directions.h"
#include "scenes/route_world.h"
#include "scenes/route_world_terrain.h"

namespace bv::test {
namespace {

namespace names = route_world;

const std::string kContent = std::string(BRIMVALE_SOURCE_DIR) + "/content";

// Layout and catalogue are static because they are costly shared input that the tests only read.
// The clock and engine are ordinary members, so a test that changes the scene cannot affect the
// next one.
class RouteWorld : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    auto loaded = LoadRouteWorldLayout(kContent, error);
    ASSERT_TRUE(loaded) << error;
    layout = std::make_unique<RouteWorldLayout>(std::move(*loaded));
    catalogue =
        std::make_unique<RouteCatalogue>(LoadRouteCatalogue(kContent + "/route_levels.json"));
    ASSERT_TRUE(catalogue->errors.empty());
    ASSERT_FALSE(catalogue->levels.empty());
  }
  static void TearDownTestSuite() {
    layout.reset();
    catalogue.reset();
  }
  void SetUp() override {
    // The lambda captures nothing: it reads the static layout, which has to stay loaded until the
    // scene has been built.
    engine.RegisterScene("World", [](Scene& s) { BuildRouteWorld(s, *layout); });
    ASSERT_TRUE(engine.LoadSceneNow("World"));
  }
  GameObject* Root(const char* name) const { return engine.activeScene()->FindRoot(name); }

  static std::unique_ptr<RouteWorldLayout> layout;
  static std::unique_ptr<RouteCatalogue> catalogue;
  VirtualClock clock;
  // Declared after the clock because it is constructed from it, and members are initialised in
  // order of declaration.
  Engine engine{clock};
};

std::unique_ptr<RouteWorldLayout> RouteWorld::layout;
std::unique_ptr<RouteCatalogue> RouteWorld::catalogue;

TEST_F(RouteWorld, EveryCatalogueLevelHasItsStartDestinationAndDirectionSet) {
  GameObject* starts = Root(names::kStartingPoint);
  GameObject* finals = Root(names::kFinalPoints);
  GameObject* sets = Root(names::kLevelsDirections);
  ASSERT_TRUE(starts && finals && sets);
  for (std::size_t i = 0; i < catalogue->levels.size(); ++i) {
    const LevelData& level = catalogue->levels[i];
    // Levels are numbered from 1 while the catalogue is indexed from 0, so index 0 is matched with
    // "LevelDirection (1)" and with level 1 of the layout.
    const int number = static_cast<int>(i) + 1;
    SCOPED_TRACE("level " + std::to_string(number));
    const std::string start(NameOf(level._StartingPoint));
    const std::string final(NameOf(level._FinalPoint));
    ASSERT_NE(starts->FindChild(start), nullptr);
    GameObject* destination = finals->FindChild(final);
    ASSERT_NE(destination, nullptr);
    GameObject* zone = destination->FindChild("StopZone");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->tag(), "FinalStop");
    ASSERT_NE(zone->GetComponent<BoxCollider>(), nullptr);
    EXPECT_TRUE(zone->GetComponent<BoxCollider>()->isTrigger);
    GameObject* set = sets->FindChild("LevelDirection (" + std::to_string(number) + ")");
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->GetComponent<LevelsDirections>(), nullptr);
    EXPECT_FALSE(set->GetComponent<LevelsDirections>()->roadDirection.empty());
    // The level's route in the layout is the catalogue's.
    const RouteLevelRoute* route = layout->FindLevel(number);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->route.front(), start);
    EXPECT_EQ(route->route.back(), final);
  }
}

TEST_F(RouteWorld, HarbourStartsAndDestinationsWaitInactive) {
  for (const auto& child : Root(names::kStartingPoint)->children()) {
    // A search from the back limited to position 0 finds the prefix only at the very start. A name
    // beginning with "SeaPort" gives 0 and must be inactive; any other name must be active.
    EXPECT_EQ(child->activeSelf(), child->name().rfind("SeaPort", 0) != 0) << child->name();
  }
  EXPECT_EQ(Root(names::kStartingPoint)->ChildCount(), 16U);
  EXPECT_EQ(Root(names::kFinalPoints)->ChildCount(), 7U);
  for (const auto& child : Root(names::kFinalPoints)->children()) {
    EXPECT_FALSE(child->activeSelf()) << child->name();
  }
}

TEST_F(RouteWorld, NamedRootsExist) {
  for (const char* name :
       {names::kDirectionalLight, names::kTerrain, names::kRoads, names::kFinalPoints,
        names::kStartingPoint, names::kDeadlyZones, names::kDiversions, names::kLevelsDirections,
        names::kCountryTraffic, names::kTrafficHolder, names::kTrafficTrigger,
        names::kPopulationInc, names::kProps}) {
    EXPECT_NE(Root(name), nullptr) << name;
  }
  EXPECT_NE(engine.FindWithTag("TToggle"), nullptr);
  EXPECT_EQ(Root(names::kTerrain)->tag(), "Terrain");
}

// Every deadly zone the world holds (sea, edges, the foot of drops beside the roads) is a
// trigger tagged "GameOver" that no road passes through; the drops of the mountain roads
// are among them.
TEST_F(RouteWorld, DeadlyZonesAreTriggersClearOfEveryRoad) {
  GameObject* zones = Root(names::kDeadlyZones);
  ASSERT_NE(zones, nullptr);
  std::size_t drops = 0;
  for (const auto& zone : zones->children()) {
    SCOPED_TRACE(zone->name());
    EXPECT_EQ(zone->tag(), "GameOver");
    auto* box = zone->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    drops += zone->name().find(" drop ") != std::string::npos ? 1 : 0;
    const glm::vec3 c = zone->WorldPosition();
    // Half extents, so that a distance from the centre can be compared directly: a box 10 m wide
    // reaches 5 m each way.
    const glm::vec3 h = box->size * 0.5F;
    for (const RouteRoad& road : layout->roads) {
      for (const glm::vec3& p : road.points) {
        // The point tested is 1 m above the road surface, roughly where a vehicle would be, so a
        // zone that stays below the road does not count.
        const glm::vec3 above = p + glm::vec3(0.0F, 1.0F, 0.0F);
        // A point is inside only when it overlaps on all three axes. The box grows by half the
        // road's width in x and z, which covers the road's edges and not just its centre line:
        // with a 5 m half extent and an 8 m road, the limit is 9 m.
        ASSERT_FALSE(std::abs(above.x - c.x) < h.x + layout->roadWidth * 0.5F &&
                     std::abs(above.y - c.y) < h.y &&
                     std::abs(above.z - c.z) < h.z + layout->roadWidth * 0.5F)
            << road.name;
      }
    }
  }
  // Without this the test would also pass on a world that has no drops at all.
  EXPECT_GT(drops, 0U);
}

// The road colliders are built in pieces; in a bend the seam between two pieces must lie
// across the road the same way in both, or a wheel drops into the crack and the truck jolts.
TEST_F(RouteWorld, RoadColliderPiecesShareTheirSeams) {
  GameObject* roads = Root(names::kRoads);
  ASSERT_NE(roads, nullptr);
  std::size_t seams = 0;
  for (const RouteRoad& road : layout->roads) {
    // Pieces are numbered from 0 without gaps, and the first missing one ends the road. A road of
    // n pieces gives n - 1 seams, so a single piece gives none.
    for (int k = 0;; ++k) {
      GameObject* a = roads->FindChild(road.name + " " + std::to_string(k));
      GameObject* b = roads->FindChild(road.name + " " + std::to_string(k + 1));
      if (a == nullptr || b == nullptr) {
        break;
      }
      SCOPED_TRACE(b->name());
      const auto& va = a->GetComponent<MeshCollider>()->vertices;
      const auto& vb = b->GetComponent<MeshCollider>()->vertices;
      ASSERT_GE(va.size(), 4U);
      ASSERT_GE(vb.size(), 4U);
      // Each cross-section adds four vertices, and its first two are compared. With 12 vertices in
      // the first piece, its vertices 8 and 9 must match 0 and 1 of the next.
      for (std::size_t corner = 0; corner < 2; ++corner) {
        EXPECT_LT(glm::length(va[va.size() - 4 + corner] - vb[corner]), 1e-4F);
      }
      ++seams;
    }
  }
  // Guards against a change of piece names, which would end every loop at once and leave nothing
  // compared.
  EXPECT_GT(seams, 20U);
}

// Nothing a wheel or a body could catch on: every road meets its junction pads and yards at
// their height, and the land lies below the road's surface across its whole width.
TEST(RouteWorldSurface, RoadsMeetPadsLevelAndLieOnTheLand) {
  std::string error;
  const auto layout = LoadRouteWorldLayout(kContent, error);
  ASSERT_TRUE(layout) << error;
  const HeightMap land = CarveRouteTerrain(*layout);
  // The world is centred on the origin while the height map is sampled from its corner, so this is
  // added to x and z: on a 1000 m terrain, x = -500 samples at 0.
  const float half = layout->terrain.size * 0.5F;
  for (const RouteRoad& road : layout->roads) {
    SCOPED_TRACE(road.name);
    for (const RouteNode* node : {layout->FindNode(road.from), layout->FindNode(road.to)}) {
      if (node->kind == RouteNode::Kind::End) {
        continue;
      }
      // Half the side of the level square around the node. A yard uses its shorter side, so a 40
      // by 60 m yard gives 20 m and the square stays inside it.
      const float pad = node->kind == RouteNode::Kind::Destination
                            ? std::min(node->yardSize.x, node->yardSize.y) * 0.5F
                            : layout->junctionPadSize * 0.5F;
      for (const glm::vec3& p : road.points) {
        if (std::abs(p.x - node->position.x) < pad && std::abs(p.z - node->position.z) < pad) {
          ASSERT_NEAR(p.y, node->position.y, 0.02F) << node->name;
        }
      }
    }
    // Written as i + 1 so that an empty road does not wrap the unsigned size. The last point has
    // no successor to give a direction and is not sampled.
    for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
      const glm::vec3 p = road.points[i];
      glm::vec3 fwd = road.points[i + 1] - p;
      // The slope is dropped before normalising, so the sideways steps below are horizontal and
      // span the full width on a hill too.
      fwd.y = 0.0F;
      fwd = glm::normalize(fwd);
      const glm::vec3 right{fwd.z, 0.0F, -fwd.x};
      // Both edges, the centre and the points halfway between: on an 8 m road, -4, -2, 0, 2 and 4
      // m.
      for (const float across : {-1.0F, -0.5F, 0.0F, 0.5F, 1.0F}) {
        const glm::vec3 q = p + right * (across * layout->roadWidth * 0.5F);
        ASSERT_LT(land.Sample(q.x + half, q.z + half), p.y - 0.1F) << "at " << i;
      }
    }
  }
}

}  // namespace
}  // namespace bv::test
