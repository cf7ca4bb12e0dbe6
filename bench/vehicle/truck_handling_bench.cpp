// How the heaviest and the lightest route truck drive, loaded, on a flat dry road: the time
// from standstill to 60 km/h, the stopping distance from 60 km/h with the service brake (and
// its peak deceleration), and the body roll in a steady hard turn at 40 km/h. The figures are
// game results of a fixed-step simulation; the benchmark's time is the cost of one run.
#include <algorithm>
#include <string>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include "platform/engine/log.h"
#include "platform/vehicle/car_controller.h"
#include "tests/route_trucks/loaded_route_truck.h"

namespace bv {
namespace {

constexpr float kStep = test::LoadedRouteTruck::kStep;
constexpr float kG = 9.81F;

using Truck = test::LoadedRouteTruck;

void Report(benchmark::State& state, const char* name, double value) {
  state.counters[name] = benchmark::Counter(value);
}

void ZeroToSixty(benchmark::State& state, const char* truck, const char* cargo,
                 bool loadRides = true) {
  SetMinimumLogLevel(LogLevel::Warning);
  double seconds = 0.0;
  for (auto _ : state) {
    Truck t(truck, cargo, loadRides);
    seconds = t.SecondsTo(60.0F);
  }
  Report(state, "seconds_0_to_60", seconds);
}

void StopFromSixty(benchmark::State& state, const char* truck, const char* cargo) {
  SetMinimumLogLevel(LogLevel::Warning);
  double metres = 0.0;
  double peakG = 0.0;
  for (auto _ : state) {
    Truck t(truck, cargo);
    t.SecondsTo(60.0F);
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
  SetMinimumLogLevel(LogLevel::Warning);
  double rollDegrees = 0.0;
  double lateralG = 0.0;
  for (auto _ : state) {
    Truck t(truck, cargo, loadRides);
    const Truck::Turn turn = t.SteadyTurn();
    rollDegrees = turn.rollDegrees;
    lateralG = turn.lateralG;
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
