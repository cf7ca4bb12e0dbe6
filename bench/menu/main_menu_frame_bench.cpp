// Frame time of the menu scene "Main" at 1280×720 as a first launch shows it: the main panel
// over the lit truck showroom, at the first-run graphics preset, with the menu banner. Each
// iteration is one frame on the game's virtual clock, timed until the GL driver has finished
// it. Run with LP_NUM_THREADS=2 for two cores.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/route/bench_gl.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_capture.h"
#include "platform/render/gl_renderer.h"
#include "scenes/game_runtime.h"

namespace bv {
namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Game {
  OffscreenFrameCapture* gl = nullptr;
  std::unique_ptr<GameRuntime> runtime;
  GLuint fbo = 0;
  double drawMs = 0.0;
};

GLuint MakeTarget() {
  GLuint fbo = 0;
  GLuint color = 0;
  GLuint depth = 0;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1280, 720);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 1280, 720);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  return fbo;
}

Game* TheGame() {
  static Game* game = [] {
    auto* g = new Game();
    g->gl = BenchGl();
    if (g->gl == nullptr) {
      return g;
    }
    GameOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / "brimvale-menu-bench";
    std::filesystem::remove_all(options.dataDir);
    std::filesystem::create_directories(options.dataDir);
    options.contentDir = std::string(BRIMVALE_SOURCE_DIR) + "/content";
    options.virtualClock = true;
    g->runtime = GameRuntime::Create(options);
    if (!g->runtime) {
      return g;
    }
    g->fbo = MakeTarget();
    g->runtime->engine().SetRenderHook([g] {
      const auto t = Clock::now();
      glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
      g->gl->renderer().Render(g->runtime->engine(), 1280, 720);
      glFinish();  // a software driver draws on its own threads: count until it is done
      g->drawMs += Ms(Clock::now() - t);
    });
    if (!g->runtime->Start()) {
      g->runtime.reset();
    }
    return g;
  }();
  return game;
}

double Median(std::vector<double> v) {
  if (v.empty()) {
    return 0.0;
  }
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_MainMenuFrame(benchmark::State& state) {
  Game* g = TheGame();
  if (!g->runtime) {
    state.SkipWithError("no GL context or the game did not start");
    return;
  }
  Engine& e = g->runtime->engine();
  VirtualClock& clock = *g->runtime->virtualClock();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(1.0 / 60.0);
      e.RunFrame();
    }
  };
  // The long-lived managers are made by the first scene; the menu is entered from there
  // as the loading screen enters it.
  frames(10);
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
  const RenderStats& stats = g->gl->renderer().stats();
  state.counters["frame_ms_median"] = Median(total);
  state.counters["draw_ms_median"] = Median(draw);
  state.counters["fps_median"] = 1000.0 / std::max(Median(total), 1e-6);
  state.counters["ui_batches"] = stats.uiBatches;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
}
BENCHMARK(BM_MainMenuFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
