#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "core/game_manager.h"
#include "core/my_cargo.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/in_memory_settings_store.h"
#include "platform/settings/settings_store.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenarios/flat_ground.h"
#include "scenes/route_trucks.h"

// One loaded route truck on a long flat road, for the handling tests and benchmarks.
namespace bv::test {

/// A route truck with its cargo on Hard (loose), semi-automatic, at rest at the far end of a
/// 3 km flat road. `loadMayRide` false keeps the load loose: it is never carried by the
/// truck's body, to compare against a load that rides.
struct LoadedRouteTruck {
  static constexpr float kStep = 0.02F;

  VirtualClock clock;
  Engine engine{clock};
  VehicleRegistry* registry = nullptr;
  GameObject* object = nullptr;
  CarController* car = nullptr;
  /// The most cargo bodies that rode at once so far.
  int mostRiding = 0;

  LoadedRouteTruck(const std::string& truck, const std::string& cargo, bool loadMayRide = true) {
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
  void Drive(float throttle, float brake, float steer) {
    registry->SetScriptedInput(DrivingInput{throttle, brake, steer, false});
  }
  /// Seconds of full throttle until `kmh` (-1: not within two minutes).
  float SecondsTo(float kmh) {
    Drive(1.0F, 0.0F, 0.0F);
    for (int i = 0; i < 6000; ++i) {
      if (car->speed() >= kmh) {
        return static_cast<float>(i) * kStep;
      }
      Steps(1);
    }
    return -1.0F;
  }

  struct Turn {
    float rollDegrees = 0.0F;
    float lateralG = 0.0F;
  };
  /// Body roll and lateral acceleration in a steady full-lock turn at 40 km/h.
  Turn SteadyTurn() {
    SecondsTo(40.0F);
    double roll = 0.0;
    double lateral = 0.0;
    int samples = 0;
    for (int i = 0; i < 600; ++i) {
      Drive(std::clamp((40.0F - car->speed()) * 0.3F, 0.0F, 1.0F), 0.0F, 1.0F);
      Steps(1);
      if (i >= 450) {  // the turn has settled
        roll += std::asin(std::clamp(object->Right().y, -1.0F, 1.0F)) * 57.29578;
        const Rigidbody* body = car->rigidbody();
        lateral += glm::length(body->velocity()) * std::abs(body->angularVelocity().y) / 9.81;
        ++samples;
      }
    }
    return {static_cast<float>(std::abs(roll / samples)), static_cast<float>(lateral / samples)};
  }
};

}  // namespace bv::test
