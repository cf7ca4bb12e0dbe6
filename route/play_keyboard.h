#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

/// Keyboard and gamepad shortcuts of the level scene. Each acts exactly as a tap on the
/// control it stands for, and only while that control is visible and accepts input: Esc
/// presses the pause button (or, on the pause panel, resume), C the camera button, Space
/// holds the handbrake control, and the pedal keys hold the gas and brake pedals (so the
/// engine warning and the brake light answer them). A hidden control's operation is never
/// called.
class PlayKeyboard final : public Component {
  BV_COMPONENT(PlayKeyboard)

 public:
  static constexpr float kFullPedal = 0.99F;

  ObjectRef PauseButton;
  ObjectRef ResumeButton;
  ObjectRef CameraButton;
  ObjectRef HandbrakeButton;
  ObjectRef GasButton;
  ObjectRef BrakeButton;
  /// While any of these is shown (ad break, skip offer, result panels) no shortcut acts.
  std::vector<ObjectRef> Blockers;

  void Start() override;
  void Update() override;

 private:
  bool Blocked() const;
  /// Presses `button` while `down` holds and lets it go after; `held` keeps the state.
  void Hold(const ObjectRef& button, bool down, bool blocked, bool& held);
  std::uint32_t pausePresses_ = 0;
  std::uint32_t cameraPresses_ = 0;
  bool handbrakeHeld_ = false;
  bool gasHeld_ = false;
  bool brakeHeld_ = false;
};

}  // namespace bv
