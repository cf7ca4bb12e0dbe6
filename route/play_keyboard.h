#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

/// Keyboard and gamepad shortcuts of the level scene. Each acts exactly as a tap on the
/// control it stands for, and only while that control is visible and accepts input: Esc
/// presses the pause button (or, on the pause panel, resume), C the camera button, Space
/// holds the handbrake control. A hidden control's operation is never called.
class PlayKeyboard final : public Component {
  BV_COMPONENT(PlayKeyboard)

 public:
  ObjectRef PauseButton;
  ObjectRef ResumeButton;
  ObjectRef CameraButton;
  ObjectRef HandbrakeButton;
  /// While any of these is shown (ad break, skip offer, result panels) no shortcut acts.
  std::vector<ObjectRef> Blockers;

  void Start() override;
  void Update() override;

 private:
  bool Blocked() const;
  std::uint32_t pausePresses_ = 0;
  std::uint32_t cameraPresses_ = 0;
  bool handbrakeHeld_ = false;
};

}  // namespace bv
