#pragma once

#include <algorithm>
#include <cmath>

namespace bv {

/// A float that always holds a value in 0..1: assignments are clamped, NaN becomes 0.
/// Reads and writes like a plain float, so `image.fillAmount = 1.5F` stores 1.
class UnitFloat {
 public:
  UnitFloat(float v = 0.0F) : value_(Clamp(v)) {}  // NOLINT: implicit on purpose
  UnitFloat& operator=(float v) {
    value_ = Clamp(v);
    return *this;
  }
  operator float() const { return value_; }  // NOLINT: implicit on purpose
  float get() const { return value_; }

 private:
  static float Clamp(float v) { return std::isnan(v) ? 0.0F : std::clamp(v, 0.0F, 1.0F); }
  float value_;
};

}  // namespace bv
