// A load that rides with its truck must drive like the same load lying loose on the deck:
// the player cannot tell when the crates or logs stop being simulated.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "platform/engine/log.h"
#include "tests/route_trucks/loaded_route_truck.h"

namespace bv::test {
namespace {

struct Load {
  const char* truck;
  const char* cargo;
};

// The heaviest route truck with the heaviest load, and the lightest with its crates: a
// riding load's mass, drag and weight transfer all show most on the first, its springs on the
// second.
constexpr Load kLoads[] = {{"SuperHeavyLogHauler", "Oak Logs"}, {"IndianTruck", "Fruit Crates"}};

class RidingLoadHandling : public ::testing::Test {
 protected:
  void SetUp() override { SetMinimumLogLevel(LogLevel::Warning); }
  void TearDown() override {
    SetMinimumLogLevel(LogLevel::Info);
    GameManager::ResetSharedStateForNewRun();
  }
};

TEST_F(RidingLoadHandling, PullingAwayToSixtyTakesAsLongAsWithTheLoadLoose) {
  for (const Load& load : kLoads) {
    SCOPED_TRACE(load.truck);
    LoadedRouteTruck loose(load.truck, load.cargo, false);
    const float looseSeconds = loose.SecondsTo(60.0F);
    LoadedRouteTruck riding(load.truck, load.cargo, true);
    const float ridingSeconds = riding.SecondsTo(60.0F);
    EXPECT_EQ(loose.mostRiding, 0);
    EXPECT_GT(riding.mostRiding, 0) << "the load rode on the way";
    ASSERT_GT(looseSeconds, 0.0F);
    EXPECT_NEAR(ridingSeconds, looseSeconds, 0.03F * looseSeconds);
  }
}

TEST_F(RidingLoadHandling, AHardTurnLeansTheTruckAsFarAsWithTheLoadLoose) {
  for (const Load& load : kLoads) {
    SCOPED_TRACE(load.truck);
    LoadedRouteTruck loose(load.truck, load.cargo, false);
    const float looseRoll = loose.SteadyTurn().rollDegrees;
    LoadedRouteTruck riding(load.truck, load.cargo, true);
    const float ridingRoll = riding.SteadyTurn().rollDegrees;
    EXPECT_GT(riding.mostRiding, 0) << "the load rode on the way";
    ASSERT_GT(looseRoll, 1.0F) << "the turn leans the truck";
    EXPECT_NEAR(ridingRoll, looseRoll, 0.07F * looseRoll);
  }
}

}  // namespace
}  // namespace bv::test
