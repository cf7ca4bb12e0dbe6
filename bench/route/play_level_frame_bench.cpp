// Frame time of the game's own level scene "Play" at 1280×720: route level 5 as
// `brimvale --route-level 5` starts it, with "TrafficIntensity" "HIGH" and the first-run
// graphics preset, the player's truck at its start, the traffic driving and the whole
// driving interface on screen. Each iteration is one frame on the game's virtual clock,
// timed until the GL driver has finished it. Run with LP_NUM_THREADS=2 for two cores.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/bench_game.h"
#include "bench/common/bench_gl.h"
#include "bench/common/frame_timing.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_capture.h"
#include "platform/render/gl_renderer.h"
#include "platform/settings/settings_store.h"
#include "scenes/game_runtime.h"

namespace bv {
namespace {

using bench::Clock;
using bench::Median;
using bench::Ms;

bench::BenchGame* TheGame() {
  static const std::unique_ptr<bench::BenchGame> game = bench::StartBenchGame(
      "brimvale-play-bench", [](GameOptions& options) { options.routeLevel = 5; },
      [](Engine& e) {
        SettingsStore& store = *e.GetService<SettingsStore>();
        store.SetString("TrafficIntensity", "HIGH");
        // Development aid: BV_PLAY_COSMETICS=1 flies a flag and brings the eagle and the
        // driver, to see what the truck's cosmetics cost.
        if (std::getenv("BV_PLAY_COSMETICS") != nullptr) {
          store.SetInt("CurrentFlag", 0);
          store.SetString("FlagSelected", "Yes");
          store.SetString("IsEagleUnlocked", "Yes");
          store.SetString("IsDriverUnlocked", "Yes");
        }
      });
  return game.get();
}

void BM_PlayLevelFrame(benchmark::State& state) {
  bench::BenchGame* g = TheGame();
  if (!g->runtime) {
    state.SkipWithError("no GL context or the game did not start");
    return;
  }
  Engine& e = g->runtime->engine();
  VirtualClock& clock = *g->runtime->virtualClock();
  for (int i = 0; i < 180 && e.activeSceneName() != "Play"; ++i) {
    clock.Advance(1.0 / 60.0);
    e.RunFrame();
  }
  if (e.activeSceneName() != "Play") {
    state.SkipWithError("the level scene did not load");
    return;
  }
  // Development aid: BV_PLAY_HIDE=path hides an object to see what it costs.
  if (const char* hide = std::getenv("BV_PLAY_HIDE")) {
    if (GameObject* o = e.FindPath(hide)) {
      o->SetActive(false);
    } else {
      e.VisitRoots([](GameObject& r) { std::fprintf(stderr, "root %s\n", r.name().c_str()); });
    }
  }
  if (const char* quality = std::getenv("BV_PLAY_QUALITY")) {
    e.environment().qualityLevel = std::atoi(quality);
  }
  for (int i = 0; i < 60; ++i) {  // traffic wakes round the truck, caches warm
    clock.Advance(1.0 / 60.0);
    e.RunFrame();
  }
  std::vector<double> total;
  std::vector<double> draw;
  for (auto _ : state) {
    g->drawMs = 0.0;
    const auto t = Clock::now();
    clock.Advance(1.0 / 60.0);
    e.RunFrame();
    total.push_back(Ms(Clock::now() - t));
    draw.push_back(g->drawMs);
  }
  std::vector<double> rest(total.size());
  std::transform(total.begin(), total.end(), draw.begin(), rest.begin(),
                 [](double a, double b) { return a - b; });
  const RenderStats& stats = g->gl->renderer().stats();
  state.counters["frame_ms_median"] = Median(total);
  state.counters["draw_ms_median"] = Median(draw);
  state.counters["logic_physics_ms_median"] = Median(rest);
  state.counters["fps_median"] = 1000.0 / std::max(Median(total), 1e-6);
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["mesh_buffers"] = stats.meshBuffers;
  state.counters["mesh_buffer_MB"] = static_cast<double>(stats.meshBufferBytes) / 1e6;
}
BENCHMARK(BM_PlayLevelFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv
