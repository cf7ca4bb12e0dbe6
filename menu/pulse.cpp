#include "menu/pulse.h"

#include <cmath>
#include <numbers>

namespace bv {

void Pulse::Update() {
  if (period <= 0.0) {
    return;
  }
  phase_ = std::fmod(phase_ + engine().time().realDelta / period, 1.0);
  const double beat = 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * phase_));
  const auto scale = static_cast<float>(1.0 + static_cast<double>(amount) * beat);
  gameObject().local().scale = glm::vec3(scale, scale, 1.0F);
}

void Pulse::OnDisable() {
  // A hidden badge comes back at its own size, on the first beat.
  phase_ = 0.0;
  gameObject().local().scale = glm::vec3(1.0F);
}

}  // namespace bv
