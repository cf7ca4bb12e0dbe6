#pragma once

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"

namespace bv {

/// A checkpoint marker that tilts to suit the camera: 90 degrees lays a standing marker flat
/// for the top-down camera, 0 stands it up again.
class TransformHandler final : public Component {
  BV_COMPONENT(TransformHandler)

 public:
  /// Sets the local tilt about X to `angle` degrees, keeping the Y and Z angles.
  void SetRotation(float angle);

 private:
  // At a tilt of 90 degrees the heading and the roll can no longer be told apart in the
  // rotation, so the marker keeps the ones it had standing (read again if something else
  // turned it in between).
  bool known_ = false;
  float headingDegrees_ = 0.0F;
  float rollDegrees_ = 0.0F;
  glm::quat written_{1.0F, 0.0F, 0.0F, 0.0F};
};

}  // namespace bv
