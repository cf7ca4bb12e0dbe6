#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace bv {

/// What the player's devices say this frame, in the game's own terms. The desktop front
/// end fills it at the start of every frame from keyboard, gamepad, mouse, touch and the
/// accelerometer; the vehicle controls read it. The automation driver leaves it alone.
struct InputState {
  /// Pedals 0..1 and steering -1 (left) .. 1 (right) from keys or the gamepad.
  float throttle = 0.0F;
  float brake = 0.0F;
  float steer = 0.0F;
  bool handbrake = false;
  /// Sideways tilt of the device -1..1 (accelerometer, else keys Q/E or the right stick).
  float tilt = 0.0F;
  bool tiltFromSensor = false;
  /// Counts presses since start; compare with the last value seen to catch every press.
  std::uint32_t cameraPresses = 0;
  std::uint32_t pausePresses = 0;

  struct Touch {
    std::int64_t id = 0;
    /// Screen pixels, origin top-left.
    glm::vec2 position{0.0F};
    /// True when it went down on a UI control rather than on the world.
    bool onUi = false;
  };
  std::vector<Touch> touches;
};

}  // namespace bv
