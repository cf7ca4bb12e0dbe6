#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace bv {

class Engine;

struct DesktopOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Brimvale";
  /// Stop after this many frames; 0 runs until the window closes or `quitRequested` holds.
  std::uint64_t maxFrames = 0;
  /// Asked after every frame (the game's quit operation).
  std::function<bool()> quitRequested;
  /// Play sound through the default device.
  bool audio = true;
  /// Run even when SDL has no display and draws offscreen (benchmarks); a player would see
  /// nothing, so the game refuses that by default.
  bool allowOffscreenVideo = false;
  /// Told as the window comes up, for start-up measurements: "video" (SDL's video is up),
  /// "window" (it exists),
  /// "context" (its GL context is current), "first-present" (the first frame went to the
  /// screen).
  std::function<void(std::string_view stage)> onStartupStage;
};

/// RunDesktop's result when no window or GL context could be made; the caller may fall
/// back to the headless path.
inline constexpr int kDesktopUnavailable = 3;

/// Runs the game in a desktop window: owns the SDL window and the main loop, feeds
/// keyboard, mouse, touch, gamepad and accelerometer into the engine's InputState service
/// and the UI (installing both if missing), calls engine.RunFrame() once per frame and
/// draws. Installs a FrameCapture service for screenshots and, when the engine has an
/// AudioSystem, routes it to the sound device, for as long as the window is open.
/// Keys: arrows or WASD drive, Space handbrake, C camera, Esc pause, Q/E tilt,
/// F11 fullscreen. Returns 0 when the window was closed, kDesktopUnavailable (with a
/// message on standard error) when it could not be opened.
int RunDesktop(Engine& engine, const DesktopOptions& options);

}  // namespace bv
