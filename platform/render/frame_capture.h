#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/render/png_io.h"

namespace bv {

class Engine;
class GlRenderer;
class GlWindow;

/// Draws the engine's scenes into an offscreen picture, as a player would see them.
/// Installed as an engine service: by the desktop front end with its own window, or made on
/// demand with a hidden window for the headless driver.
class FrameCapture {
 public:
  virtual ~FrameCapture() = default;
  /// A `width`×`height` picture, rows top to bottom; empty with the reason in `error`.
  virtual std::optional<RgbaImage> Capture(const Engine& engine, int width, int height,
                                           std::string& error) = 0;
};

/// Captures with a renderer whose context is current on this thread (the desktop window's).
class GlFrameCapture final : public FrameCapture {
 public:
  explicit GlFrameCapture(GlRenderer& renderer) : renderer_(&renderer) {}
  std::optional<RgbaImage> Capture(const Engine& engine, int width, int height,
                                   std::string& error) override;

 private:
  GlRenderer* renderer_;
};

/// Owns a hidden window, its context and a renderer: screenshots without a visible window
/// (works under Xvfb with Mesa's software renderer).
class OffscreenFrameCapture final : public FrameCapture {
 public:
  /// Null with the reason in `error` when no GL context can be had (no display).
  static std::unique_ptr<OffscreenFrameCapture> Create(std::string& error);
  ~OffscreenFrameCapture() override;
  std::optional<RgbaImage> Capture(const Engine& engine, int width, int height,
                                   std::string& error) override;
  GlRenderer& renderer() { return *renderer_; }

 private:
  OffscreenFrameCapture() = default;
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<GlFrameCapture> capture_;
};

/// The engine's capture service, making an offscreen one when none is installed.
/// Null with the reason in `error` when that is impossible.
FrameCapture* EnsureFrameCapture(Engine& engine, std::string& error);

}  // namespace bv
