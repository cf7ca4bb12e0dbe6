/*
 * Flips a state on button clicks, shows the graphic for it, then tells the listeners.
 */
#include "platform/ui/toggle.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"

namespace bv {

void Toggle::Awake() {
  auto* button = gameObject().GetComponent<Button>();
  if (button == nullptr) {
    LogError("ui", "toggle '" + gameObject().name() + "' has no button to take its clicks");
  } else {
    // The listener holds an id and looks the toggle up at each click, so it does nothing when no
    // Toggle is found.
    Engine* e = &engine();
    const std::uint64_t self = id();
    button->AddClickListener([e, self] {
      if (auto* t = dynamic_cast<Toggle*>(e->ComponentById(self))) {
        t->SetIsOn(!t->isOn());
      }
    });
  }
  ShowState();
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) {
    return;
  }
  // The state changes first, so listeners reading isOn() see the new value.
  SetIsOnWithoutNotify(on);
  changed_.Fire(*this, "value changed", on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowState();
}

void Toggle::ShowState() const {
  if (GameObject* g = graphic.get()) {
    g->SetActive(isOn_);
  }
  if (GameObject* g = offGraphic.get()) {
    g->SetActive(!isOn_);
  }
}

}  // namespace bv
