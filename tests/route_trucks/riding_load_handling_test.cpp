// A load that rides with its truck must drive like the same load lying loose on the deck:
// the player cannot tell when the crates or logs stop being simulated.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/my_cargo.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/in_memory_settings_store.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenarios/flat_ground.h"
#include "scenes/route_trucks.h"

namespace bv::test {
namespace {

constexpr float kStep = 0.02F;

/// One loaded route truck on a long flat road, on Hard (loose cargo), in semi-automatic.
struct LoadedTruck {
  VirtualClock clock;
  Engine engine{clock};
  VehicleRegistry* registry = nullptr;
  GameObject* object = nullptr;
  CarController* car = nullptr;
  int mostRiding = 0;

  LoadedTruck(const std::string& truck, const std::string& cargo, bool loadMayRide) {
    engine.SetService<SettingsStore>(std::make_shared<InMemorySettingsStore>())
        .SetString("DifficultyLevel", "Hard");
    registry = &InstallVehicles(engine);
    RegisterRouteTruckResources(engine);
    engine.RegisterScene("Flat", [](Scene& s) {
      GameObject& road = s.CreateRoot("Road");
      road.SetTag("Road");
      scenarios::AddFlatGround(road, 1500.0F, 1500.0F);
    });
    engine.LoadSceneNow("Flat");
    GameManager::CargoItemName = cargo;
    object = engine.Instantiate(truck);
    object->local().position = {0.0F, 0.4F, -1200.0F};
    object->SetActive(true);
    car = object->GetComponent<CarController>();
    registry->RegisterPlayerVehicle(*car, true, true);
    object->GetComponent<MyCargo>()->SetUpCargo();
    if (!loadMayRide) {
      std::vector<Rigidbody*> bodies;
      object->GetComponentsInChildren<Rigidbody>(bodies);
      for (Rigidbody* b : bodies) {
        if (b != car->rigidbody()) {
          b->SetSettlesOn(nullptr);
        }
      }
    }
    car->SetSemiAutomaticGear(true);
    Steps(100);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(kStep);
      engine.RunFrame();
      mostRiding = std::max(mostRiding, engine.GetService<PhysicsWorld>()->stats().riding);
    }
  }
  void Drive(float throttle, float steer) {
    registry->SetScriptedInput(DrivingInput{throttle, 0.0F, steer, false});
  }
  /// Seconds of full throttle from standstill to `kmh` (-1: never within two minutes).
  float SecondsTo(float kmh) {
    Drive(1.0F, 0.0F);
    for (int i = 0; i < 6000; ++i) {
      if (car->speed() >= kmh) {
        return static_cast<float>(i) * kStep;
      }
      Steps(1);
    }
    return -1.0F;
  }
  /// Body roll (degrees) in a steady full-lock turn at 40 km/h.
  float SteadyRoll() {
    SecondsTo(40.0F);
    double roll = 0.0;
    int samples = 0;
    for (int i = 0; i < 600; ++i) {
      Drive(std::clamp((40.0F - car->speed()) * 0.3F, 0.0F, 1.0F), 1.0F);
      Steps(1);
      if (i >= 450) {
        roll += std::asin(std::clamp(object->Right().y, -1.0F, 1.0F)) * 57.29578;
        ++samples;
      }
    }
    return static_cast<float>(std::abs(roll / samples));
  }
};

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
    LoadedTruck loose(load.truck, load.cargo, false);
    const float looseSeconds = loose.SecondsTo(60.0F);
    LoadedTruck riding(load.truck, load.cargo, true);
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
    LoadedTruck loose(load.truck, load.cargo, false);
    const float looseRoll = loose.SteadyRoll();
    LoadedTruck riding(load.truck, load.cargo, true);
    const float ridingRoll = riding.SteadyRoll();
    EXPECT_GT(riding.mostRiding, 0) << "the load rode on the way";
    ASSERT_GT(looseRoll, 1.0F) << "the turn leans the truck";
    EXPECT_NEAR(ridingRoll, looseRoll, 0.07F * looseRoll);
  }
}

}  // namespace
}  // namespace bv::test
