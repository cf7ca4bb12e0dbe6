/*
 * Checks how LevelsManager shows the truck and cargo of a level. The fixture gives it three
 * levels; the tests add trucks, each with a MyCargo holder, and then switch levels on and off by
 * number. A truck is matched to its level by object name and a cargo item by the name of a child.
 */
#include <gtest/gtest.h>

#include "core/levels_manager.h"
#include "core/my_cargo.h"
#include "platform/engine/clock.h"

namespace bv {
namespace {

// A stage with two trucks: a tanker (Fuel, Milk) and a second object of the same name.
class Stage : public ::testing::Test {
 protected:
  // The truck and both cargo items start hidden, so whatever is active later was shown by the
  // manager. The name must equal that of a ThisLevelTruck value for a level to find it.
  GameObject& AddTruck(const std::string& name) {
    GameObject& truck = engine.CreateObject(name);
    GameObject& holder = truck.AddChild("Cargo");
    holder.AddChild("Fuel").SetActive(false);
    holder.AddChild("Milk").SetActive(false);
    truck.AddComponent<MyCargo>().MyCargoItems = &holder;
    truck.SetActive(false);
    manager->Trucks.emplace_back(&truck);
    return truck;
  }
  static LevelData Level(const char* cargo, LevelData::ThisLevelTruck truck) {
    LevelData level;
    level.CargoName = cargo;
    level._ThisLevelTruck = truck;
    return level;
  }
  void SetUp() override {
    manager = &engine.CreateObject("Levels").AddComponent<LevelsManager>();
    // Level numbers start at 1: level 1 is the Fuel entry at index 0 and level 3 is Logs at index
    // 2.
    manager->_LevelsData = {Level("Fuel", LevelData::ThisLevelTruck::TankerTruck),
                            Level("Milk", LevelData::ThisLevelTruck::TankerTruck),
                            Level("Logs", LevelData::ThisLevelTruck::SuperHeavyLogHauler)};
  }
  // Reads the item's own flag, so the answer does not depend on whether the truck around it is
  // shown.
  static bool Shown(GameObject& truck, const char* cargo) {
    return truck.FindPath(std::string("Cargo/") + cargo)->activeSelf();
  }

  VirtualClock clock;
  Engine engine{clock};
  LevelsManager* manager = nullptr;
};

TEST_F(Stage, NextLevelWithTheSameTruckSwapsOnlyTheCargo) {
  GameObject& tanker = AddTruck("TankerTruck");
  GameObject& twin = AddTruck("TankerTruck");
  manager->LevelDataHideOrDisplay(1, true);
  EXPECT_TRUE(tanker.activeSelf());
  EXPECT_TRUE(twin.activeSelf()) << "every truck of that name is shown";
  EXPECT_TRUE(Shown(tanker, "Fuel"));

  // The old level is hidden before the next one is shown. In the other order, hiding level 1 could
  // switch off the truck that level 2 shares with it.
  manager->LevelDataHideOrDisplay(1, false);
  manager->LevelDataHideOrDisplay(2, true);
  EXPECT_TRUE(tanker.activeSelf());
  EXPECT_FALSE(Shown(tanker, "Fuel"));
  EXPECT_TRUE(Shown(tanker, "Milk"));
  EXPECT_TRUE(Shown(twin, "Milk"));
}

TEST_F(Stage, OutOfRangeLevelsAndMissingCargoChangeNothingElse) {
  GameObject& tanker = AddTruck("TankerTruck");
  GameObject& hauler = AddTruck("SuperHeavyLogHauler");  // carries no "Logs" item
  // With three levels the valid numbers are 1 to 3, so these lie just below, just above and on the
  // negative side.
  for (int level : {0, 4, -1}) {
    manager->LevelDataHideOrDisplay(level, true);
  }
  EXPECT_FALSE(tanker.activeSelf());
  // The level is valid but its cargo is not on this truck: the truck must appear all the same,
  // with no other item shown in place of the cargo.
  manager->LevelDataHideOrDisplay(3, true);
  EXPECT_TRUE(hauler.activeSelf());
  EXPECT_FALSE(Shown(hauler, "Fuel"));
  EXPECT_FALSE(tanker.activeSelf());
}

}  // namespace
}  // namespace bv
