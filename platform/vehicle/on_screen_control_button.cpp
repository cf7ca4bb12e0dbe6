/*
 * Links one UI button to one held flag in the registry's on-screen input. Awake hooks the button's
 * press and release, and both end in the same setter, which picks the flag by the configured
 * control.
 */
#include "platform/vehicle/on_screen_control_button.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle_registry.h"

namespace bv {

void OnScreenControlButton::Awake() {
  // The button must already be on the object when this wakes, since it is looked up only once.
  auto* button = gameObject().GetComponent<Button>();
  if (button == nullptr) {
    LogError("vehicle", "on-screen control '" + gameObject().name() + "' has no button");
    return;
  }
  // The listeners outlive this component if only it is removed: they look it up by id.
  Engine* e = &engine();
  const std::uint64_t self = id();
  auto set = [e, self](bool held) {
    if (auto* c = dynamic_cast<OnScreenControlButton*>(e->ComponentById(self))) {
      c->Set(held);
    }
  };
  button->AddPressListener([set] { set(true); });
  button->AddReleaseListener([set] { set(false); });
}

void OnScreenControlButton::OnDisable() {
  // A button disabled under a finger may get no release, and its flag would otherwise stay held.
  Set(false);
}

void OnScreenControlButton::Set(bool held) {
  auto* registry = engine().GetService<VehicleRegistry>();
  if (registry == nullptr) {
    return;
  }
  OnScreenControlInput& ui = registry->onScreen();
  switch (control) {
    case OnScreenControl::Gas:
      ui.gasHeld = held;
      break;
    case OnScreenControl::Brake:
      ui.brakeHeld = held;
      break;
    case OnScreenControl::Left:
      ui.leftHeld = held;
      break;
    case OnScreenControl::Right:
      ui.rightHeld = held;
      break;
    case OnScreenControl::Handbrake:
      ui.handbrakeHeld = held;
      break;
  }
}

}  // namespace bv
