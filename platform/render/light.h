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

namespace bv {

/// A lamp that lights what lies in its cone: headlights at night. It shines along its
/// object's forward (+Z) from its object's position, fading to nothing at `range` metres
/// and across the edge of its cone. The renderer uses the four active lamps nearest the
/// camera; only surfaces within a lamp's range pay for it.
class SpotLight : public Component {
  BV_COMPONENT(SpotLight)

 public:
  glm::vec4 color{1.0F, 0.95F, 0.8F, 1.0F};
  /// Brightness multiplier of `color` (1 lights a surface facing it at close range about
  /// as the noon sun does).
  float intensity = 1.5F;
  /// Metres.
  float range = 40.0F;
  /// Full angle of the cone and of its fully lit core, degrees.
  float spotAngle = 60.0F;
  float innerSpotAngle = 30.0F;
};

}  // namespace bv
