#include "assets/trailer_wheel_visuals.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/vehicle/trailer.h"

namespace bv::assets {

void TrailerWheelVisuals::LateUpdate() {
  const auto* trailer = gameObject().GetComponent<Trailer>();
  if (trailer == nullptr || !trailer->wheelSet().ready()) {
    return;
  }
  const WheelSet& set = trailer->wheelSet();
  // In the trailer's own frame, so the wheels ride with however the body is drawn.
  const glm::quat inverse = glm::inverse(gameObject().WorldRotation());
  const glm::vec3 origin = gameObject().WorldPosition();
  const int n = std::min(set.count(), static_cast<int>(wheels.size()));
  for (int i = 0; i < n; ++i) {
    GameObject* wheel = wheels[static_cast<std::size_t>(i)].get();
    if (wheel == nullptr) {
      continue;
    }
    wheel->local().position = inverse * (set.wheelCenter(i) - origin);
    wheel->local().rotation = inverse * set.wheelRotation(i);
  }
}

}  // namespace bv::assets
