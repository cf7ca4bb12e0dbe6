#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/level_data.h"
#include "core/route_catalogue.h"
#include "tests/route_autopilot/truck_front.h"

namespace bv::test {
namespace {

// Every truck of the catalogue's levels, with its level's cargo, is measured from the
// game's own resource: a front of a plausible truck length, the log hauler's long chassis
// beyond the 6 m of an ordinary semi, the small Indian truck well short of it.
TEST(TruckFront, MeasuresEveryCatalogueTruckFromItsColliders) {
  const RouteCatalogue catalogue =
      LoadRouteCatalogue(std::string(BRIMVALE_SOURCE_DIR) + "/content/route_levels.json");
  ASSERT_TRUE(catalogue.errors.empty()) << catalogue.errors.front();
  ASSERT_FALSE(catalogue.levels.empty());
  for (const LevelData& level : catalogue.levels) {
    const std::string truck(NameOf(level._ThisLevelTruck));
    const float front = TruckFront(truck, level.CargoName);
    EXPECT_GT(front, 3.0F) << truck << " with " << level.CargoName;
    EXPECT_LT(front, 14.0F) << truck << " with " << level.CargoName;
    if (level._ThisLevelTruck == LevelData::ThisLevelTruck::SuperHeavyLogHauler) {
      EXPECT_GT(front, 6.5F) << truck << " with " << level.CargoName;
    }
    if (level._ThisLevelTruck == LevelData::ThisLevelTruck::IndianTruck) {
      EXPECT_LT(front, 4.5F) << truck << " with " << level.CargoName;
    }
  }
}

TEST(TruckFront, IsZeroForATruckTheGameDoesNotHave) {
  EXPECT_EQ(TruckFront("NoSuchTruck", "Logs"), 0.0F);
}

}  // namespace
}  // namespace bv::test
