// Frame time of the menu scene "Main" at 1280×720 as a first launch shows it: the main panel
// over the lit truck showroom, at the first-run graphics preset, with the menu banner. Each
// iteration is one frame on the game's virtual clock, timed until the GL driver has finished
// it. Run with LP_NUM_THREADS=2 for two cores. A second run shows the menu with a flag
// flying and the eagle unlocked.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/common/bench_game.h"
#include "bench/common/bench_gl.h"
#include "bench/common/frame_loop.h"
#include "bench/common/frame_timing.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_capture.h"
#include "platform/render/gl_renderer.h"
#include "platform/settings/settings_store.h"
#include "scenes/game_runtime.h"

namespace bv {
namespace {

bench::BenchGame* TheGame() {
  static const std::unique_ptr<bench::BenchGame> game =
      bench::StartBenchGame("brimvale-menu-bench");
  return game.get();
}

// With `cosmetics`, the menu opens with a flag flying and the eagle unlocked on the display
// trucks (cloth and flight animated every frame), as a player who unlocked both sees it.
void MenuFrame(benchmark::State& state, bool cosmetics) {
  bench::BenchGame* g = TheGame();
  if (!g->runtime) {
    state.SkipWithError("no GL context or the game did not start");
    return;
  }
  Engine& e = g->runtime->engine();
  VirtualClock& clock = *g->runtime->virtualClock();
  auto frames = [&](int n) { bench::RunFrames(clock, e, n); };
  // The long-lived managers are made by the first scene; the menu is entered from there
  // as the loading screen enters it.
  frames(10);
  if (SettingsStore* store = e.GetService<SettingsStore>()) {
    store->SetString("IsFlag3Unlocked", cosmetics ? "Yes" : "No");
    store->SetInt("CurrentFlag", cosmetics ? 3 : -1);
    store->SetString("FlagSelected", cosmetics ? "Yes" : "No");
    store->SetString("IsEagleUnlocked", cosmetics ? "Yes" : "No");
  }
  e.LoadScene("Main");
  for (int i = 0; i < 300 && e.activeSceneName() != "Main"; ++i) {
    frames(1);
  }
  if (e.activeSceneName() != "Main") {
    state.SkipWithError("the menu scene did not load");
    return;
  }
  // Development aid: BV_MENU_HIDE=path hides an object to see what it costs.
  if (const char* hide = std::getenv("BV_MENU_HIDE")) {
    if (GameObject* o = e.FindPath(hide)) {
      o->SetActive(false);
    }
  }
  // BV_MENU_SHOW=path shows a panel over the main one (a mode's level menu:
  // "**/TrainingModeHandler").
  if (const char* show = std::getenv("BV_MENU_SHOW"); show != nullptr && *show != '\0') {
    if (GameObject* o = e.FindPath(show)) {
      o->SetActive(true);
    } else {
      state.SkipWithError("BV_MENU_SHOW names no object");
      return;
    }
  }
  frames(120);  // the showroom settles, the banner shows, caches warm
  const bench::FrameSamples samples = bench::TimeFrames(state, clock, e, g->drawMs);
  const RenderStats& stats = g->gl->renderer().stats();
  bench::ReportFrames(state, samples, stats);
  state.counters["ui_batches"] = stats.uiBatches;
}
void BM_MainMenuFrame(benchmark::State& state) {
  MenuFrame(state, false);
}
void BM_MainMenuFrameFlagAndEagle(benchmark::State& state) {
  MenuFrame(state, true);
}
BENCHMARK(BM_MainMenuFrame)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainMenuFrameFlagAndEagle)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
