// How the heaviest and the lightest route truck drive, loaded, on a flat dry road: the time
// from standstill to 60 km/h, the stopping distance from 60 km/h with the service brake (and
// its peak deceleration), and the body roll in a steady hard turn at 40 km/h. The figures are
// game results of a fixed-step simulation; the benchmark's time is the cost of one run.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include "core/game_manager.h"
#include "core/my_cargo.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/in_memory_settings_store.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenarios/flat_ground.h"
#include "scenes/route_trucks.h"

namespace bv {
namespace {

constexpr float kStep = 0.02F;
constexpr float kG = 9.81F;

struct Truck {
  VirtualClock clock;
  Engine engine{clock};
  VehicleRegistry* registry = nullptr;
  GameObject* object = nullptr;
  CarController* car = nullptr;

  /// `loadRides` false: the load is never carried by the truck's body, it stays loose.
  Truck(const std::string& name, const std::string& cargo, bool loadRides = true) {
    SetMinimumLogLevel(LogLevel::Warning);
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
    object = engine.Instantiate(name);
    object->local().position = {0.0F, 0.4F, -1200.0F};
    object->SetActive(true);
    car = object->GetComponent<CarController>();
    registry->RegisterPlayerVehicle(*car, true, true);
    object->GetComponent<MyCargo>()->SetUpCargo();
    if (!loadRides) {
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
    }
  }
  void Drive(float throttle, float brake, float steer) {
    registry->SetScriptedInput(DrivingInput{throttle, brake, steer, false});
  }
  /// Full throttle until `kmh`; the seconds it took (or -1).
  float AccelerateTo(float kmh) {
    Drive(1.0F, 0.0F, 0.0F);
    for (int i = 0; i < 6000; ++i) {
      if (car->speed() >= kmh) {
        return static_cast<float>(i) * kStep;
      }
      Steps(1);
    }
    return -1.0F;
  }
};

void Report(benchmark::State& state, const char* name, double value) {
  state.counters[name] = benchmark::Counter(value);
}

void ZeroToSixty(benchmark::State& state, const char* truck, const char* cargo,
                 bool loadRides = true) {
  double seconds = 0.0;
  for (auto _ : state) {
    Truck t(truck, cargo, loadRides);
    seconds = t.AccelerateTo(60.0F);
  }
  Report(state, "seconds_0_to_60", seconds);
}

void StopFromSixty(benchmark::State& state, const char* truck, const char* cargo) {
  double metres = 0.0;
  double peakG = 0.0;
  for (auto _ : state) {
    Truck t(truck, cargo);
    t.AccelerateTo(60.0F);
    const glm::vec3 from = t.object->WorldPosition();
    t.Drive(0.0F, 1.0F, 0.0F);
    float last = t.car->speed();
    float worst = 0.0F;
    // Deceleration over 0.1 s windows, as a passenger would feel it.
    for (int i = 0; i < 3000 && t.car->speed() > 0.5F; i += 5) {
      t.Steps(5);
      const float now = t.car->speed();
      worst = std::max(worst, (last - now) / 3.6F / (5.0F * kStep));
      last = now;
    }
    metres = glm::length(t.object->WorldPosition() - from);
    peakG = worst / kG;
  }
  Report(state, "stop_metres_from_60", metres);
  Report(state, "peak_brake_g", peakG);
}

void RollInHardTurn(benchmark::State& state, const char* truck, const char* cargo,
                    bool loadRides = true) {
  double rollDegrees = 0.0;
  double lateralG = 0.0;
  for (auto _ : state) {
    Truck t(truck, cargo, loadRides);
    t.AccelerateTo(40.0F);
    // Full lock, the throttle holding 40 km/h, until the turn is steady.
    double roll = 0.0;
    double lateral = 0.0;
    int samples = 0;
    for (int i = 0; i < 600; ++i) {
      const float throttle = std::clamp((40.0F - t.car->speed()) * 0.3F, 0.0F, 1.0F);
      t.Drive(throttle, 0.0F, 1.0F);
      t.Steps(1);
      if (i >= 450) {
        const glm::vec3 right = t.object->Right();
        roll += std::asin(std::clamp(right.y, -1.0F, 1.0F)) * 57.29578F;
        const Rigidbody* body = t.car->rigidbody();
        const float v = glm::length(body->velocity());
        lateral += v * std::abs(body->angularVelocity().y) / kG;
        ++samples;
      }
    }
    rollDegrees = std::abs(roll / samples);
    lateralG = lateral / samples;
  }
  Report(state, "roll_degrees", rollDegrees);
  Report(state, "lateral_g", lateralG);
}

// Heaviest: the super heavy log hauler (26 t with 8 t of oak). Lightest: the Indian truck
// (6.5 t with fruit crates).
BENCHMARK_CAPTURE(ZeroToSixty, heaviest, "SuperHeavyLogHauler", "Oak Logs")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// The same load kept loose: a load riding with its truck must give the same figures.
BENCHMARK_CAPTURE(ZeroToSixty, heaviest_loose, "SuperHeavyLogHauler", "Oak Logs", false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(ZeroToSixty, lightest, "IndianTruck", "Fruit Crates")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(StopFromSixty, heaviest, "SuperHeavyLogHauler", "Oak Logs")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(StopFromSixty, lightest, "IndianTruck", "Fruit Crates")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(RollInHardTurn, heaviest, "SuperHeavyLogHauler", "Oak Logs")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(RollInHardTurn, heaviest_loose, "SuperHeavyLogHauler", "Oak Logs", false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(RollInHardTurn, lightest, "IndianTruck", "Fruit Crates")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
