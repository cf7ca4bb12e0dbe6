#pragma once

#include <cstdint>

namespace bv {

class Engine;

/// What drawing one frame cost and held, for tests and benchmarks.
struct RenderStats {
  int drawCalls = 0;
  int meshesDrawn = 0;
  int meshesCulled = 0;
  std::int64_t triangles = 0;
  int uiBatches = 0;
  int uiTriangles = 0;
  bool shadows = false;
  /// Shader programs compiled so far (they are built when first drawn with, or all at once).
  int programsBuilt = 0;
  /// What the renderer holds for meshes on the GPU: buffer objects and their bytes (a
  /// shared buffer counts whole, used or not).
  int meshBuffers = 0;
  std::int64_t meshBufferBytes = 0;
};

/// Draws the engine's loaded scenes: the 3-D world and then the UI over it.
class Renderer {
 public:
  virtual ~Renderer() = default;
  /// Draws one frame into the current target of `width`×`height` pixels.
  virtual void Render(const Engine& engine, int width, int height) = 0;
  virtual const RenderStats& stats() const = 0;
};

/// The headless renderer: reads nothing, draws nothing, counts frames.
class NullRenderer final : public Renderer {
 public:
  void Render(const Engine& /*engine*/, int /*width*/, int /*height*/) override { ++frames_; }
  const RenderStats& stats() const override { return stats_; }
  std::uint64_t frames() const { return frames_; }

 private:
  RenderStats stats_;
  std::uint64_t frames_ = 0;
};

}  // namespace bv
