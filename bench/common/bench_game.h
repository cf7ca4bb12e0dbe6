#pragma once

#include <epoxy/gl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/common/bench_gl.h"
#include "bench/common/frame_timing.h"
#include "platform/engine/engine.h"
#include "scenes/game_runtime.h"

namespace bv::bench {

/// The whole game of a frame benchmark, on the virtual clock, drawing offscreen at 1280x720
/// on the process's one GL context; `drawMs` adds up the draws since it was last reset.
struct BenchGame {
  OffscreenFrameCapture* gl = nullptr;
  std::unique_ptr<GameRuntime> runtime;
  GLuint fbo = 0;
  double drawMs = 0.0;
};

/// Makes and starts the game in a fresh data folder named `dataName` under the temp folder.
/// `configure` may change the options (a route level to start in), `beforeStart` the engine
/// (stored settings). The game lives until the process ends: its GL objects must not outlast
/// the context. `runtime` is empty when there is no GL context or the game did not start.
inline std::unique_ptr<BenchGame> StartBenchGame(
    const std::string& dataName, const std::function<void(GameOptions&)>& configure = {},
    const std::function<void(Engine&)>& beforeStart = {}) {
  auto g = std::make_unique<BenchGame>();
  g->gl = BenchGl();
  if (g->gl == nullptr) {
    return g;
  }
  GameOptions options;
  options.dataDir = std::filesystem::temp_directory_path() / dataName;
  std::filesystem::remove_all(options.dataDir);
  std::filesystem::create_directories(options.dataDir);
  options.contentDir = std::string(BRIMVALE_SOURCE_DIR) + "/content";
  options.virtualClock = true;
  if (configure) {
    configure(options);
  }
  g->runtime = GameRuntime::Create(options);
  if (!g->runtime) {
    return g;
  }
  if (beforeStart) {
    beforeStart(g->runtime->engine());
  }
  g->fbo = MakeFrameTarget();
  TimeDraws(g->runtime->engine(), *g->gl, g->fbo, g->drawMs);
  if (!g->runtime->Start()) {
    g->runtime.reset();
  }
  return g;
}

}  // namespace bv::bench
