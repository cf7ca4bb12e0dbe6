/*
 * Turns pointer events into listener calls around one flag, held_. PointerDown sets it; PointerUp,
 * Click and OnDisable clear it through Release, so a press is paired with one release.
 */
#include "platform/ui/button.h"

#include "platform/engine/game_object.h"

namespace bv {

void Button::RemoveAllListeners() {
  click_.Clear();
  press_.Clear();
  release_.Clear();
}

bool Button::AcceptsInput() const {
  return interactable && enabled() && gameObject().activeInHierarchy();
}

bool Button::PointerDown() {
  if (held_ || !AcceptsInput()) {
    return false;
  }
  held_ = true;
  press_.Fire(*this, "press");
  return true;
}

// held_ is cleared before the listeners run, so one that disables the button does not make
// OnDisable release it again. Input is checked after them, so a release listener can still stop
// the click.
void Button::Release(bool overButton, bool* clicked) {
  held_ = false;
  release_.Fire(*this, "release");
  if (overButton && AcceptsInput()) {
    click_.Fire(*this, "click");
    *clicked = true;
  }
}

bool Button::PointerUp(bool overButton) {
  if (!held_) {
    return false;
  }
  bool clicked = false;
  Release(overButton, &clicked);
  return clicked;
}

bool Button::Click() {
  if (!AcceptsInput()) {
    return false;
  }
  if (!held_ && !PointerDown()) {
    return false;
  }
  return PointerUp(true);
}

void Button::OnDisable() {
  if (held_) {
    bool clicked = false;
    Release(false, &clicked);
  }
}

glm::vec4 Button::CurrentTint() const {
  const glm::vec4& base = !AcceptsInput() ? colors.disabledColor
                          : held_         ? colors.pressedColor
                                          : colors.normalColor;
  return base * colors.colorMultiplier;
}

}  // namespace bv
