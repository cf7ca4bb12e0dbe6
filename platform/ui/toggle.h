#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/ui/listeners.h"

namespace bv {

/// An on/off switch (sound, quality, options). It rides on a Button of its own object: a
/// click flips it, so the pointer router treats it as any button. `graphic` is shown while
/// on and `offGraphic` while off (either may be empty).
class Toggle : public Component {
  BV_COMPONENT(Toggle)

 public:
  ObjectRef graphic;
  ObjectRef offGraphic;

  bool isOn() const { return isOn_; }
  /// Sets the state; the listeners hear a change only.
  void SetIsOn(bool on);
  /// Sets the state and the graphics without telling the listeners (restoring a setting).
  void SetIsOnWithoutNotify(bool on);
  void AddValueChangedListener(std::function<void(bool)> fn) { changed_.Add(std::move(fn)); }

  /// Hooks the click of the object's Button (logged when there is none) and shows the
  /// graphic of the current state.
  void Awake() override;

 private:
  void ShowState() const;

  bool isOn_ = true;
  ListenerList<bool> changed_;
};

}  // namespace bv
