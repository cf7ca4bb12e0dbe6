#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Window;

namespace bv {

/// An SDL window with an OpenGL context current on the calling (main) thread. A hidden
/// window serves offscreen drawing (screenshots of the headless driver under Xvfb).
class GlWindow {
 public:
  struct Options {
    int width = 1280;
    int height = 720;
    bool hidden = false;
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Brimvale";
    /// Told "window" once the window exists and "context" once its context is current.
    std::function<void(std::string_view stage)> onStage;
  };

  /// Null, with the reason in `error`, when SDL video, the window or the context cannot be
  /// had (no display, no GL driver).
  static std::unique_ptr<GlWindow> Create(const Options& options, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  /// Size of the drawable in pixels.
  void DrawableSize(int& width, int& height) const;
  void Swap();
  /// Makes this window's context current on the calling thread.
  void MakeCurrent();
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  /// GL_RENDERER, to switch off what stalls software drivers.
  const std::string& rendererName() const { return renderer_; }
  /// Mesa's llvmpipe or another CPU rasteriser.
  bool softwareRenderer() const;

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  std::string renderer_;
};

}  // namespace bv
