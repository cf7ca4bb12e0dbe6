// Frame time of the play scene "Play" at 1280×720 in each training level, as the training
// menu starts it: the training ground, the level's gates, cones and bays, the truck with the
// trailer the level gives it, the driving interface; the guide panel's play button pressed,
// the engine started and the truck rolling forward on a light throttle. Each iteration is one
// frame on the game's virtual clock, timed until the GL driver has finished it. Pin it to two
// cores with `taskset -c 0,1` (llvmpipe then draws on those two).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/bench_gl.h"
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
    options.dataDir = std::filesystem::temp_directory_path() / "brimvale-modes-bench";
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

void BM_TrainingLevelFrame(benchmark::State& state) {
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
  registry->SetScriptedInput(std::nullopt);
  const RenderStats& stats = g->gl->renderer().stats();
  state.counters["frame_ms_median"] = Median(total);
  state.counters["draw_ms_median"] = Median(draw);
  state.counters["fps_median"] = 1000.0 / std::max(Median(total), 1e-6);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
}
BENCHMARK(BM_TrainingLevelFrame)->DenseRange(1, 7)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
