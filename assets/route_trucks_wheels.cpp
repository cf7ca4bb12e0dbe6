/*
 * Copies the simulated wheel poses of a truck onto its wheel objects in LateUpdate, and leaves
 * them as they are until the controller's wheel set is ready.
 */
#include "assets/route_trucks_wheels.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/vehicle/car_controller.h"

namespace bv::assets {

void PlaceWheelObjects(const GameObject& body, const WheelSet& set,
                       const std::vector<ObjectRef>& wheels) {
  const glm::quat inverse = glm::inverse(body.WorldRotation());
  const glm::vec3 origin = body.WorldPosition();
  const int n = std::min(set.count(), static_cast<int>(wheels.size()));
  for (int i = 0; i < n; ++i) {
    GameObject* wheel = wheels[static_cast<std::size_t>(i)].get();
    if (wheel == nullptr) {
      continue;
    }
    // The origin comes off before the inverse rotation, because the offset is still along world
    // axes. The result is a local pose, so it fits wheels parented directly to the body.
    wheel->local().position = inverse * (set.wheelCenter(i) - origin);
    wheel->local().rotation = inverse * set.wheelRotation(i);
  }
}

void TruckWheelVisuals::LateUpdate() {
  const auto* car = gameObject().GetComponent<CarController>();
  if (car != nullptr && car->wheelSet().ready()) {
    PlaceWheelObjects(gameObject(), car->wheelSet(), wheels);
  }
}

}  // namespace bv::assets
