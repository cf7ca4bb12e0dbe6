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

#include "bench/route/bench_gl.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_capture.h"
#include "platform/render/gl_renderer.h"
#include "platform/settings/settings_store.h"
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
    // Lives until the process ends: its GL objects must not outlast the context.
    auto* g = new Game();  // NOLINT(cppcoreguidelines-owning-memory)
    g->gl = BenchGl();
    if (g->gl == nullptr) {
      return g;
    }
    GameOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / "brimvale-play-bench";
    std::filesystem::remove_all(options.dataDir);
    std::filesystem::create_directories(options.dataDir);
    options.contentDir = std::string(BRIMVALE_SOURCE_DIR) + "/content";
    options.virtualClock = true;
    options.routeLevel = 5;
    g->runtime = GameRuntime::Create(options);
    if (!g->runtime) {
      return g;
    }
    Engine& e = g->runtime->engine();
    e.GetService<SettingsStore>()->SetString("TrafficIntensity", "HIGH");
    // Development aid: BV_PLAY_COSMETICS=1 flies a flag and brings the eagle and the driver,
    // to see what the truck's cosmetics cost.
    if (std::getenv("BV_PLAY_COSMETICS") != nullptr) {
      SettingsStore& store = *e.GetService<SettingsStore>();
      store.SetInt("CurrentFlag", 0);
      store.SetString("FlagSelected", "Yes");
      store.SetString("IsEagleUnlocked", "Yes");
      store.SetString("IsDriverUnlocked", "Yes");
    }
    g->fbo = MakeTarget();
    e.SetRenderHook([g] {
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
  if (v.empty())
    return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_PlayLevelFrame(benchmark::State& state) {
  Game* g = TheGame();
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
}
BENCHMARK(BM_PlayLevelFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv
