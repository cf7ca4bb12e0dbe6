#pragma once

#include <functional>

#include <glm/vec4.hpp>

#include "platform/engine/component.h"
#include "platform/ui/listeners.h"

namespace bv {

/// Tints of a control's image by state (multiplied with the image colour).
struct ColorBlock {
  glm::vec4 normalColor{1.0F};
  glm::vec4 pressedColor{0.78F, 0.78F, 0.78F, 1.0F};
  glm::vec4 disabledColor{0.78F, 0.78F, 0.78F, 0.5F};
  float colorMultiplier = 1.0F;
};

/// A pressable control. A tap is PointerDown then PointerUp over the button, which fires
/// the click listeners; hold controls (pedals, arrows) use the press and release listeners.
/// Nothing fires while the button is not interactable, disabled, or its object is not
/// active in the hierarchy.
class Button : public Component {
  BV_COMPONENT(Button)

 public:
  bool interactable = true;
  ColorBlock colors;

  void AddClickListener(std::function<void()> fn) { click_.Add(std::move(fn)); }
  void AddPressListener(std::function<void()> fn) { press_.Add(std::move(fn)); }
  void AddReleaseListener(std::function<void()> fn) { release_.Add(std::move(fn)); }
  /// Removes the click, press and release listeners.
  void RemoveAllListeners();

  /// A whole tap: press, release, click. True when the click listeners ran.
  bool Click();
  /// Pointer goes down on the button. True when accepted (it was not held and accepts
  /// input); the press listeners run.
  bool PointerDown();
  /// Pointer goes up. When held: the release listeners run, then, if the pointer is still
  /// over the button and the button still accepts input, the click listeners. True when
  /// the click listeners ran.
  bool PointerUp(bool overButton = true);
  bool isHeld() const { return held_; }

  /// Interactable, enabled and active in the hierarchy.
  bool AcceptsInput() const;
  /// The tint for the current state (disabled, pressed or normal).
  glm::vec4 CurrentTint() const;

  /// A held button is let go when it is hidden, so a pedal never sticks down.
  void OnDisable() override;

 private:
  void Release(bool overButton, bool* clicked);

  ListenerList<> click_;
  ListenerList<> press_;
  ListenerList<> release_;
  bool held_ = false;
};

}  // namespace bv
