// The training truck with each of its rigs on a flat pad: what one frame of its physics costs
// (a frame with one physics step, the truck circling at full lock on a light throttle) and,
// as counters, how it drives: seconds from standstill to 30 km/h and metres to stop from
// 30 km/h with the service brake. The driving figures are results of the fixed-step
// simulation, the same on every machine; only the time per frame depends on the machine.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenarios/flat_ground.h"
#include "scenes/training_vehicle.h"

namespace bv {
namespace {

constexpr double kStep = 0.02;

struct Rig {
  VirtualClock clock;
  Engine engine{clock};
  VehicleRegistry* registry = nullptr;
  GameObject* truck = nullptr;
  CarController* car = nullptr;

  /// `keep`: the trailer variant left on the truck ("" for none).
  explicit Rig(const std::string& keep) {
    SetMinimumLogLevel(LogLevel::Warning);
    registry = &InstallVehicles(engine);
    RegisterTrainingVehicleResource(engine);
    engine.RegisterScene(
        "Pad", [](Scene& s) { scenarios::AddFlatGround(s.CreateRoot("Pad"), 600.0F, 600.0F); });
    engine.LoadSceneNow("Pad");
    truck = engine.Instantiate(training_vehicle::kResource);
    truck->local().position = {0.0F, 0.3F, 0.0F};
    for (const char* name : {training_vehicle::kSemiTrailer1, training_vehicle::kSemiTrailer2,
                             training_vehicle::kDoubleSemiTrailer}) {
      GameObject* t = truck->FindChild(name);
      if (name == keep) {
        t->SetActive(true);
      } else {
        t->SetActive(false);
        engine.Destroy(*t);
      }
    }
    truck->SetActive(true);
    car = truck->GetComponent<CarController>();
    registry->RegisterPlayerVehicle(*car, true, true);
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
  double SecondsTo(float kmh) {
    Drive(1.0F, 0.0F, 0.0F);
    for (int i = 0; i < 3000; ++i) {
      if (car->speed() >= kmh) {
        return i * kStep;
      }
      Steps(1);
    }
    return -1.0;
  }
  double StopMetres() {
    Drive(0.0F, 1.0F, 0.0F);
    const glm::vec3 from = truck->WorldPosition();
    for (int i = 0; i < 3000 && car->speed() > 0.3F; ++i) {
      Steps(1);
    }
    return glm::length(truck->WorldPosition() - from);
  }
};

void TrainingTruckFrame(benchmark::State& state, const std::string& keep) {
  Rig rig(keep);
  const double toThirty = rig.SecondsTo(30.0F);
  const double stop = rig.StopMetres();
  rig.Drive(0.35F, 0.0F, 1.0F);
  rig.Steps(200);
  for (auto _ : state) {
    rig.Steps(1);
  }
  state.counters["s_to_30kmh"] = toThirty;
  state.counters["m_stop_from_30kmh"] = stop;
}

BENCHMARK_CAPTURE(TrainingTruckFrame, TractorOnly, std::string());
BENCHMARK_CAPTURE(TrainingTruckFrame, SemiTrailer1, std::string(training_vehicle::kSemiTrailer1));
BENCHMARK_CAPTURE(TrainingTruckFrame, SemiTrailer2, std::string(training_vehicle::kSemiTrailer2));
BENCHMARK_CAPTURE(TrainingTruckFrame, Double, std::string(training_vehicle::kDoubleSemiTrailer));

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
