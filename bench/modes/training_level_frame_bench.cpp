// Frame time of the play scene "Play" at 1280×720 in each training level, as the training
// menu starts it: the training ground, the level's gates, cones and bays, the truck with the
// trailer the level gives it, the driving interface; the guide panel's play button pressed,
// the engine started and the truck rolling forward on a light throttle. Each iteration is one
// frame on the game's virtual clock, timed until the GL driver has finished it. Pin it to two
// cores with `taskset -c 0,1` (llvmpipe then draws on those two).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/common/bench_game.h"
#include "bench/common/bench_gl.h"
#include "bench/common/frame_loop.h"
#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_capture.h"
#include "platform/render/gl_renderer.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/button.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenes/game_runtime.h"

namespace bv {
namespace {

bench::BenchGame* TheGame() {
  static const std::unique_ptr<bench::BenchGame> game =
      bench::StartBenchGame("brimvale-modes-bench");
  return game.get();
}

void BM_TrainingLevelFrame(benchmark::State& state) {
  bench::BenchGame* g = TheGame();
  if (!g->runtime) {
    state.SkipWithError("no GL context or the game did not start");
    return;
  }
  Engine& e = g->runtime->engine();
  VirtualClock& clock = *g->runtime->virtualClock();
  auto frames = [&](int n) { bench::RunFrames(clock, e, n); };
  // The managers are made by the first scene; the level is then entered as the training
  // menu enters it: the mode and the level number, then "Play".
  frames(10);
  const int level = static_cast<int>(state.range(0));
  e.GetService<SettingsStore>()->SetInt("current_training_level", level);
  GameManager::Instance(e).CurrentMode = "trainingmode";
  e.LoadScene("Play");
  frames(2);
  for (int i = 0; i < 300 && e.activeSceneName() != "Play"; ++i) {
    frames(1);
  }
  GameObject* play = e.FindPath("**/TrainingPlayBtn");
  frames(150);  // the play button waits 2 s
  auto* button = play != nullptr ? play->GetComponent<Button>() : nullptr;
  if (e.activeSceneName() != "Play" || button == nullptr || !button->Click()) {
    state.SkipWithError("the training level did not start");
    return;
  }
  auto* registry = e.GetService<VehicleRegistry>();
  CarController* car = registry != nullptr ? registry->activePlayerVehicle() : nullptr;
  if (car == nullptr) {
    state.SkipWithError("no truck in the level");
    return;
  }
  // Development aid: BV_MODES_HIDE=path[,path...] hides objects to see what they cost.
  if (const char* hide = std::getenv("BV_MODES_HIDE")) {
    std::string list = hide;
    for (std::size_t at = 0; at <= list.size();) {
      const std::size_t comma = std::min(list.find(',', at), list.size());
      if (GameObject* o = e.FindPath(list.substr(at, comma - at))) {
        o->SetActive(false);
      }
      at = comma + 1;
    }
  }
  car->StartEngine();
  registry->SetScriptedInput(DrivingInput{0.25F, 0.0F, 0.0F, false});
  frames(60);  // rolling, caches warm
  const bench::FrameSamples samples = bench::TimeFrames(state, clock, e, g->drawMs);
  registry->SetScriptedInput(std::nullopt);
  bench::ReportFrames(state, samples, g->gl->renderer().stats());
}
BENCHMARK(BM_TrainingLevelFrame)->DenseRange(1, 7)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
