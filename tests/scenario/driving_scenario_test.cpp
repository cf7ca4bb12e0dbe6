/*
 * Drives a truck in a separate game process by sending JSON commands and checking the replies.
 * Each test gets its own process and data folder with the PhysicsTest scene loaded, and simulated
 * time passes through step and advance commands. Input stays in force between commands, so their
 * order matters.
 */
#include <algorithm>

#include <gmock/gmock.h>

#include "driver_process.h"

namespace bv::test {
namespace {

using nlohmann::json;

// The physics test world driven the way a test script drives a level: through the driver.
class DrivingScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = FreshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    game = std::make_unique<DriverProcess>(dataDir);
    ASSERT_TRUE(game->Send({{"cmd", "load"}, {"scene", "PhysicsTest"}})["ok"]);
    game->Send({{"cmd", "step"}, {"frames", 2}});
  }
  void TearDown() override {
    // The process must end before its data folder is deleted.
    game.reset();
    std::filesystem::remove_all(dataDir);
  }
  json Vehicle() { return game->Send({{"cmd", "vehicle"}}); }

  std::filesystem::path dataDir;
  std::unique_ptr<DriverProcess> game;
};

TEST_F(DrivingScenario, TheTruckStartsDrivesAndStopsUnderTheDriversHands) {
  json v = Vehicle();
  ASSERT_EQ(v["exists"], true);
  EXPECT_EQ(v["engineRunning"], false) << "a registered truck waits with its engine off";
  game->Send({{"cmd", "input"}, {"throttle", 1}});
  game->Send({{"cmd", "advance"}, {"seconds", 2}});
  EXPECT_LT(Vehicle()["speed"].get<double>(), 1.0) << "no drive without the engine";

  ASSERT_TRUE(
      game->Send({{"cmd", "invoke"}, {"type", "CarController"}, {"method", "StartEngine"}})["ok"]);
  double top = 0.0;
  // At most 40 advances of 0.5 s give the 20 s limit, and the loop ends early at 60. The throttle
  // set before the engine started still applies.
  for (int i = 0; i < 40 && top < 60.0; ++i) {
    game->Send({{"cmd", "advance"}, {"seconds", 0.5}});
    top = std::max(top, Vehicle()["speed"].get<double>());
  }
  EXPECT_GE(top, 60.0) << "the loaded truck reaches 60 km/h within 20 s";

  game->Send({{"cmd", "input"}, {"throttle", 0}, {"brake", 1}});
  double slowest = top;
  for (int i = 0; i < 30 && slowest > 1.0; ++i) {
    game->Send({{"cmd", "advance"}, {"seconds", 0.5}});
    // The absolute value keeps a backward roll from counting as slower than standstill: -3 is
    // taken as 3.
    slowest = std::min(slowest, std::abs(Vehicle()["speed"].get<double>()));
  }
  EXPECT_LT(slowest, 1.0) << "braking stops it within 15 s";
}

TEST_F(DrivingScenario, TeleportPlacesTheTruckAtRestAndRefusesUnknownPlaces) {
  ASSERT_TRUE(game->Send({{"cmd", "teleport"}, {"path", "Ramp"}})["ok"]);
  const json v = Vehicle();
  EXPECT_NEAR(v["speed"].get<double>(), 0.0, 1e-3);
  const json ramp = game->Send({{"cmd", "object"}, {"path", "Ramp"}});
  // Indexes 0 and 2 are compared; index 1, the height, may differ from the ramp's.
  EXPECT_NEAR(v["position"][0].get<double>(), ramp["position"][0].get<double>(), 0.01);
  EXPECT_NEAR(v["position"][2].get<double>(), ramp["position"][2].get<double>(), 0.01);
  const json refused = game->Send({{"cmd", "teleport"}, {"path", "Nowhere"}});
  EXPECT_EQ(refused["ok"], false);
  EXPECT_FALSE(refused["error"].get<std::string>().empty());
}

}  // namespace
}  // namespace bv::test
