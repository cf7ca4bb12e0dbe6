/*
 * Applies each frame's small turn on the left of the rotation, so the axis is the parent's y, not
 * the object's own.
 */
#include "menu/turntable.h"

#include <glm/gtc/quaternion.hpp>

namespace bv {

void Turntable::Update() {
  const float angle =
      glm::radians(DegreesPerSecond * static_cast<float>(engine().time().gameDelta));
  Transform& local = gameObject().local();
  // Normalised each frame so that rounding errors do not build up.
  local.rotation =
      glm::normalize(glm::angleAxis(angle, glm::vec3(0.0F, 1.0F, 0.0F)) * local.rotation);
}

}  // namespace bv
