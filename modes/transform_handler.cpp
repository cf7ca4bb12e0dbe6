/*
 * Rebuilds the rotation from the new tilt and remembered angles, which are reread only when the
 * rotation differs from the one last written here.
 */
#include "modes/transform_handler.h"

#include "platform/engine/transform.h"

namespace bv {

void TransformHandler::SetRotation(float angle) {
  glm::quat& rotation = gameObject().local().rotation;
  if (!known_ || rotation != written_) {
    const glm::vec3 euler = EulerDegreesFromQuat(rotation);
    headingDegrees_ = euler.y;
    rollDegrees_ = euler.z;
    known_ = true;
  }
  written_ = QuatFromEulerDegrees({angle, headingDegrees_, rollDegrees_});
  rotation = written_;
}

}  // namespace bv
