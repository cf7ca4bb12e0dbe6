#pragma once

#include "platform/engine/component.h"

namespace bv {

/// Which on-screen control a button is.
enum class OnScreenControl { Gas, Brake, Left, Right, Handbrake };

/// Makes a UI Button (on the same object) one of the on-screen driving controls: while it
/// is held, the vehicle registry's on-screen input says so. Letting go, hiding or
/// disabling the button releases it.
class OnScreenControlButton : public Component {
  BV_COMPONENT(OnScreenControlButton)
 public:
  OnScreenControl control = OnScreenControl::Gas;

  void Awake() override;
  void OnDisable() override;

 private:
  void Set(bool held);
};

}  // namespace bv
