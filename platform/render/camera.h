#pragma once

#include <glm/vec4.hpp>

#include "platform/engine/component.h"

namespace bv {

/// The view the player sees, from its object's world position looking along its forward
/// (+Z). The active camera with the highest depth is drawn.
class Camera : public Component {
  BV_COMPONENT(Camera)

 public:
  /// Vertical field of view, degrees.
  float fieldOfView = 60.0F;
  /// Near and far clip distances, metres.
  float nearClip = 0.3F;
  float farClip = 1000.0F;
  int depth = 0;
};

}  // namespace bv
