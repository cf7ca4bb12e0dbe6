#pragma once

#include <cstdint>
#include <map>

#include <SDL.h>

#include "platform/ui/input_state.h"
#include "platform/ui/pointer_router.h"

namespace bv {

/// Turns SDL events into the engine's InputState and into pointer presses on the UI.
class DesktopInput {
 public:
  DesktopInput(InputState& state, PointerRouter& router) : state_(&state), router_(&router) {}
  ~DesktopInput();
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  /// Opens the first gamepad and accelerometer, when there are any.
  void OpenDevices();
  /// Window pixels per logical window unit (high-DPI screens), for mouse positions.
  void SetPixelScale(float x, float y) {
    scaleX_ = x;
    scaleY_ = y;
  }
  /// Handles one event; returns true when it asked to quit.
  bool Handle(const SDL_Event& event);
  /// Folds the held keys, sticks and sensors into the state; once per frame.
  void Update();
  /// Lets everything go (focus lost).
  void ReleaseAll();

  bool fullscreenToggleRequested() {
    const bool r = fullscreenToggle_;
    fullscreenToggle_ = false;
    return r;
  }

 private:
  void Key(SDL_Scancode code, bool down, bool repeat);
  void TouchList();

  InputState* state_;
  PointerRouter* router_;
  SDL_GameController* pad_ = nullptr;
  SDL_Sensor* accel_ = nullptr;
  std::map<SDL_Scancode, bool> keys_;
  std::map<std::int64_t, InputState::Touch> touches_;
  float scaleX_ = 1.0F;
  float scaleY_ = 1.0F;
  bool fullscreenToggle_ = false;
};

}  // namespace bv
