#pragma once

#include <glm/vec4.hpp>

#include "platform/engine/component.h"

namespace bv {

/// The sun: a directional light shining along its object's forward (+Z). Its strength is
/// Environment::sunIntensity, which the game sets for noon or midnight; the first active
/// light is used. Without one the sun comes from a fixed high angle.
class Light : public Component {
  BV_COMPONENT(Light)

 public:
  glm::vec4 color{1.0F, 0.96F, 0.9F, 1.0F};
  bool shadows = true;
};

}  // namespace bv
