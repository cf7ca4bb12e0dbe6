#pragma once

#include <functional>

#include "platform/engine/component.h"
#include "platform/ui/listeners.h"

namespace bv {

/// A value on a range, dragged by a handle. Listeners hear every change made through
/// SetValue or a drag, never one made through SetValueWithoutNotify.
class Slider : public Component {
  BV_COMPONENT(Slider)

 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  /// Read freely; change through SetValue so the range holds and listeners hear it.
  float value = 0.0F;
  float minValue = 0.0F;
  float maxValue = 1.0F;
  /// Values are rounded to whole numbers.
  bool wholeNumbers = false;
  bool interactable = true;
  Direction direction = Direction::LeftToRight;

  void AddValueChangedListener(std::function<void(float)> fn) { changed_.Add(std::move(fn)); }
  void RemoveAllListeners() { changed_.Clear(); }

  /// Clamps `v` to the range (and rounds it for whole numbers); when the result differs
  /// from the current value, stores it and fires the listeners. NaN is refused with a log
  /// line. Returns true when the value changed.
  bool SetValue(float v);
  /// Same without the listeners.
  bool SetValueWithoutNotify(float v);
  /// Changes the range (either order) and pulls the value into it, notifying if it moved.
  void SetRange(float minV, float maxV);

  /// 0 at the minimum, 1 at the maximum (0 for an empty range).
  float normalizedValue() const;
  /// Sets the value from a fraction of the range (a drag of the handle).
  bool SetNormalizedValue(float fraction);

 private:
  float Constrain(float v) const;
  ListenerList<float> changed_;
};

}  // namespace bv
