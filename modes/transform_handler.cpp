#include "modes/transform_handler.h"

#include "platform/engine/transform.h"

namespace bv {

void TransformHandler::SetRotation(float angle) {
  glm::vec3 euler = EulerDegreesFromQuat(gameObject().local().rotation);
  euler.x = angle;
  gameObject().local().rotation = QuatFromEulerDegrees(euler);
}

}  // namespace bv
