#pragma once

#include <string>

#include <glm/vec4.hpp>

namespace bv {

/// Scene-wide lighting and quality that the game sets and the renderer only reads.
struct Environment {
  /// Intensity of the directional sun light (1 at noon).
  float sunIntensity = 1.0F;
  /// Ambient light colour, RGBA 0..1.
  glm::vec4 ambientColor{0.5F, 0.5F, 0.5F, 1.0F};
  float ambientIntensity = 1.0F;
  /// Name of the sky material; empty shows the renderer's default sky.
  std::string skybox;
  /// Graphics quality preset, 0 (fastest) to 5 (best).
  int qualityLevel = 3;
  /// Whether the screen is kept awake (the platform's screen-sleep setting).
  bool screenAwake = false;
};

}  // namespace bv
