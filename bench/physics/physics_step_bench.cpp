// One frame (one physics step of 0.02 s, with the components' fixed and frame updates) of
// the test scene: the player truck and trailer driving, N driving AI vehicles and 500
// switched-off ones standing along the roads.
#include <algorithm>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_world.h"
#include "platform/traffic/car_path.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenarios/physics_test_scene.h"

namespace bv {
namespace {

constexpr int kParked = 500;

struct World {
  VirtualClock clock;
  Engine engine{clock};

  void Frame() {
    clock.Advance(0.02);
    engine.RunFrame();
  }

  /// Spawns along `path` and keeps exactly `count` of what it placed.
  static void Keep(CarPath& path, int count, Engine& engine) {
    auto placed = path.Spawn();
    for (std::size_t i = static_cast<std::size_t>(count); i < placed.size(); ++i) {
      engine.DestroyImmediate(*placed[i]);
    }
  }

  explicit World(int driving) {
    SetMinimumLogLevel(LogLevel::Warning);
    PhysicsTestSceneOptions options;
    options.trafficDensity = 0.0F;
    RegisterPhysicsTestScene(engine, options);
    engine.LoadSceneNow(physics_test_scene::kSceneName);

    // Driving traffic on a ring road 1.2 km round, both ways.
    GameObject& ring = engine.CreateObject("BenchRing");
    ring.SetActive(false);
    auto& loop = ring.AddComponent<CarPath>();
    for (int k = 0; k < 48; ++k) {
      const float a = static_cast<float>(k) * 6.2831853F / 48.0F;
      loop.points.emplace_back(190.0F * std::cos(a), 0.0F, 190.0F * std::sin(a) - 500.0F);
    }
    loop.closed = true;
    loop.templates = {TrafficVehicleTemplate{}};
    ring.SetActive(true);
    loop.density = static_cast<float>(driving) / (2.0F * 1190.0F) * 1.05F;
    if (driving > 0) {
      Keep(loop, driving, engine);
    }

    // Parked traffic along a long rectangle of road around the scene.
    GameObject& roads = engine.CreateObject("BenchParking");
    roads.SetActive(false);
    auto& parked = roads.AddComponent<CarPath>();
    parked.points = {{-900, 0, 250}, {900, 0, 250}, {900, 0, 400}, {-900, 0, 400}};
    parked.closed = true;
    parked.templates = {TrafficVehicleTemplate{}};
    parked.spawnSwitchedOn = false;
    parked.density = 0.15F;
    roads.SetActive(true);
    Keep(parked, kParked, engine);

    auto* registry = engine.GetService<VehicleRegistry>();
    CarController* truck = registry->activePlayerVehicle();
    truck->StartEngine();
    truck->SetSemiAutomaticGear(true);
    registry->SetScriptedInput(DrivingInput{0.4F, 0.0F, 0.35F, false});  // circles
    for (int i = 0; i < 150; ++i) {
      Frame();
    }
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    world.Frame();
  }
  const PhysicsStepStats& stats = world.engine.GetService<PhysicsWorld>()->stats();
  state.counters["bodies"] = stats.bodies;
  state.counters["triggerPairs"] = stats.triggerPairs;
}

// Frames at 60 a second over steps at 50: one frame of the driving truck per iteration.
// Judder is how unevenly the truck moves from frame to frame: the mean change of its
// per-frame travel over the mean travel (0 is even; a pose that stands still one frame in
// six and jumps in the others gives about 0.3), for where it is drawn and where it is
// simulated; cameraJudderM is the same change of the truck's offset from the follow camera,
// in metres.
void BM_TruckFrameAt60Hz(benchmark::State& state) {
  World world(0);
  GameObject& truck =
      world.engine.GetService<VehicleRegistry>()->activePlayerVehicle()->gameObject();
  GameObject* camera = world.engine.FindPath(physics_test_scene::kCamera);
  std::vector<glm::vec3> drawn{truck.DrawnWorldPosition()};
  std::vector<glm::vec3> simulated{truck.WorldPosition()};
  std::vector<glm::vec3> offset{drawn.back() - camera->WorldPosition()};
  for (auto _ : state) {
    world.clock.Advance(1.0 / 60.0);
    world.engine.RunFrame();
    drawn.push_back(truck.DrawnWorldPosition());
    simulated.push_back(truck.WorldPosition());
    offset.push_back(drawn.back() - camera->WorldPosition());
  }
  // Mean |second difference| of a path, and its mean step.
  auto unevenness = [](const std::vector<glm::vec3>& path, double& meanStep) {
    double change = 0.0;
    meanStep = 0.0;
    for (std::size_t i = 2; i < path.size(); ++i) {
      change += glm::length((path[i] - path[i - 1]) - (path[i - 1] - path[i - 2]));
      meanStep += glm::length(path[i] - path[i - 1]);
    }
    const auto n = static_cast<double>(std::max<std::size_t>(path.size(), 3) - 2);
    meanStep /= n;
    return change / n;
  };
  double step = 0.0;
  const double drawnChange = unevenness(drawn, step);
  state.counters["judderDrawn"] = step > 0.0 ? drawnChange / step : 0.0;
  const double simulatedChange = unevenness(simulated, step);
  state.counters["judderSimulated"] = step > 0.0 ? simulatedChange / step : 0.0;
  state.counters["cameraJudderM"] = unevenness(offset, step);
}

BENCHMARK(BM_TruckFrameAt60Hz)->Unit(benchmark::kMicrosecond)->Iterations(600);

BENCHMARK(BM_PhysicsStep)
    ->Arg(0)
    ->Arg(10)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
