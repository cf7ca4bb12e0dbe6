// What driving traffic costs per physics step on the full model and on the far path: N
// vehicles driving a ring road 1.2 km round (both ways) in the physics test scene, with the
// player's focus on the ring (all full detail) or 2 km away (all far). One iteration is one
// frame of one 0.02 s step; compare the medians of the two modes at the same N.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_world.h"
#include "platform/traffic/car_path.h"
#include "platform/traffic/traffic_components.h"
#include "scenarios/physics_test_scene.h"

namespace bv {
namespace {

struct Ring {
  VirtualClock clock;
  Engine engine{clock};
  std::vector<GameObject*> placed;

  void Frame() {
    clock.Advance(0.02);
    engine.RunFrame();
  }

  Ring(int driving, bool far) {
    SetMinimumLogLevel(LogLevel::Warning);
    PhysicsTestSceneOptions options;
    options.trafficDensity = 0.0F;
    RegisterPhysicsTestScene(engine, options);
    engine.LoadSceneNow(physics_test_scene::kSceneName);
    GameObject& focus = engine.CreateObject("Focus");
    // Everything on the ring is within 70 m of some focus, or of none.
    if (far) {
      focus.local().position = {0.0F, 0.0F, 1500.0F};
      focus.AddComponent<TrafficFocus>();
    }
    GameObject& ring = engine.CreateObject("BenchRing");
    ring.SetActive(false);
    auto& loop = ring.AddComponent<CarPath>();
    for (int k = 0; k < 48; ++k) {
      const float a = static_cast<float>(k) * 6.2831853F / 48.0F;
      loop.points.emplace_back(190.0F * std::cos(a), 0.0F, 190.0F * std::sin(a) - 500.0F);
    }
    loop.closed = true;
    loop.templates = {TrafficVehicleTemplate{}};
    loop.density = static_cast<float>(driving) / (2.0F * 1190.0F) * 1.05F;
    ring.SetActive(true);
    placed = loop.Spawn();
    for (std::size_t i = static_cast<std::size_t>(driving); i < placed.size(); ++i) {
      engine.DestroyImmediate(*placed[i]);
    }
    placed.resize(std::min(placed.size(), static_cast<std::size_t>(driving)));
    for (int i = 0; i < 150; ++i) {
      Frame();
    }
  }
};

void BM_TrafficStep(benchmark::State& state) {
  const bool far = state.range(1) != 0;
  Ring ring(static_cast<int>(state.range(0)), far);
  for (auto _ : state) {
    ring.Frame();
  }
  int onFarPath = 0;
  for (GameObject* v : ring.placed) {
    const auto* mover = v->GetComponent<TrafficMover>();
    onFarPath += mover != nullptr && mover->far() ? 1 : 0;
  }
  state.counters["vehicles"] = static_cast<double>(ring.placed.size());
  state.counters["far"] = onFarPath;
}

// range(0): vehicles (0: what the scene costs without them); range(1): 0 full detail, 1 far.
BENCHMARK(BM_TrafficStep)
    ->Args({0, 0})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
