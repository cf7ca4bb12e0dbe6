/*
 * Adds a small turn about the z axis on each update.
 */
#include "platform/ui/spinner.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"

namespace bv {

void Spinner::Update() {
  // Whole turns are dropped before the cast to float.
  const double turn = std::fmod(degreesPerSecond * engine().time().realDelta, 360.0);
  auto& rotation = gameObject().local().rotation;
  rotation = glm::angleAxis(glm::radians(static_cast<float>(turn)), glm::vec3(0.0F, 0.0F, 1.0F)) *
             rotation;
}

}  // namespace bv
