/*
 * Keeps a slider's value inside its range and tells the listeners when it changes. SetValue,
 * SetRange and SetNormalizedValue all store through SetValueWithoutNotify, which applies Constrain
 * and reports whether anything changed.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace bv {

float Slider::Constrain(float v) const {
  // The public range fields may be set in reverse, and std::clamp needs its bounds in order.
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  float c = std::clamp(v, lo, hi);
  // A range without a whole number in it keeps the plain clamp.
  if (wholeNumbers && std::ceil(lo) <= std::floor(hi)) {
    // Rounding can leave a fractional range: with 0.4 to 2.6, the value 2.6 rounds to 3 and is
    // brought back to 2.
    c = std::clamp(std::round(c), std::ceil(lo), std::floor(hi));
  }
  return c;
}

bool Slider::SetValueWithoutNotify(float v) {
  if (std::isnan(v)) {
    LogWarning("ui", "slider '" + gameObject().name() + "': NaN value refused");
    return false;
  }
  const float c = Constrain(v);
  if (c == value) {
    return false;
  }
  value = c;
  return true;
}

bool Slider::SetValue(float v) {
  if (!SetValueWithoutNotify(v)) {
    return false;
  }
  changed_.Fire(*this, "value changed", value);
  return true;
}

void Slider::SetRange(float minV, float maxV) {
  if (std::isnan(minV) || std::isnan(maxV)) {
    LogWarning("ui", "slider '" + gameObject().name() + "': NaN range refused");
    return;
  }
  minValue = std::min(minV, maxV);
  maxValue = std::max(minV, maxV);
  SetValue(value);
}

float Slider::normalizedValue() const {
  // With reversed fields both differences change sign: a value of 5 on 10 to 0 gives -5 / -10 =
  // 0.5.
  const float span = maxValue - minValue;
  if (span == 0.0F) {
    return 0.0F;
  }
  return std::clamp((value - minValue) / span, 0.0F, 1.0F);
}

bool Slider::SetNormalizedValue(float fraction) {
  if (std::isnan(fraction)) {
    return false;
  }
  return SetValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0F, 1.0F));
}

}  // namespace bv
