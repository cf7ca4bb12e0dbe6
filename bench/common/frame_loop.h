#pragma once

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/common/frame_timing.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/gl_renderer.h"

namespace bv::bench {

/// The game's frame on a phone: 1/60 s of real time.
inline constexpr double kFrameSeconds = 1.0 / 60.0;

/// Runs `frames` frames of the game, each 1/60 s on the virtual clock.
inline void RunFrames(VirtualClock& clock, Engine& engine, int frames) {
  for (int i = 0; i < frames; ++i) {
    clock.Advance(kFrameSeconds);
    engine.RunFrame();
  }
}

/// Installs the physics world between two hooks that add the milliseconds of every physics
/// step to `physicsMs`, which must outlive the engine.
inline void InstallTimedPhysics(Engine& engine, double& physicsMs) {
  auto stepStart = std::make_shared<Clock::time_point>();
  engine.AddPhysicsHook([stepStart](double) { *stepStart = Clock::now(); });
  InstallPhysics(engine);
  engine.AddPhysicsHook(
      [stepStart, &physicsMs](double) { physicsMs += Ms(Clock::now() - *stepStart); });
}

/// Says on stderr which GL renderer draws and how many cores it may use (LP_NUM_THREADS
/// limits llvmpipe), so a figure can be read against the machine that made it.
inline void PrintRenderer() {
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::fprintf(stderr, "GL_RENDERER %s, LP_NUM_THREADS=%s\n",
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
               threads != nullptr ? threads : "(all cores)");
}

/// The milliseconds of each timed frame: all of it, its draw and, where the benchmark times
/// the physics steps, their share (empty otherwise).
struct FrameSamples {
  std::vector<double> total;
  std::vector<double> draw;
  std::vector<double> physics;
};

/// Runs one frame per iteration of `state` and times it. `drawMs` (and `physicsMs`, when
/// given) are the accumulators the benchmark's hooks add to; each is reset before a frame
/// and read after it.
inline FrameSamples TimeFrames(benchmark::State& state, VirtualClock& clock, Engine& engine,
                               double& drawMs, double* physicsMs = nullptr) {
  FrameSamples samples;
  for (auto _ : state) {
    drawMs = 0.0;
    if (physicsMs != nullptr) {
      *physicsMs = 0.0;
    }
    const auto t = Clock::now();
    clock.Advance(kFrameSeconds);
    engine.RunFrame();
    samples.total.push_back(Ms(Clock::now() - t));
    samples.draw.push_back(drawMs);
    if (physicsMs != nullptr) {
      samples.physics.push_back(*physicsMs);
    }
  }
  return samples;
}

/// The counters of every frame benchmark: frame_ms_median, draw_ms_median, fps_median and,
/// with the physics timed, physics_ms_median and logic_ms_median (what is neither drawing
/// nor physics); triangles and draw_calls of the last frame drawn.
inline void ReportFrames(benchmark::State& state, const FrameSamples& samples,
                         const RenderStats& stats) {
  const double frame = Median(samples.total);
  state.counters["frame_ms_median"] = frame;
  state.counters["draw_ms_median"] = Median(samples.draw);
  state.counters["fps_median"] = 1000.0 / std::max(frame, 1e-6);
  if (!samples.physics.empty()) {
    std::vector<double> logic(samples.total.size());
    for (std::size_t i = 0; i < logic.size(); ++i) {
      logic[i] = samples.total[i] - samples.physics[i] - samples.draw[i];
    }
    state.counters["physics_ms_median"] = Median(samples.physics);
    state.counters["logic_ms_median"] = Median(logic);
  }
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["mesh_buffers"] = stats.meshBuffers;
  state.counters["mesh_buffer_MB"] = static_cast<double>(stats.meshBufferBytes) / 1e6;
}

}  // namespace bv::bench
