#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace bv {

/// How a surface looks. Materials are shared through std::shared_ptr: every renderer that
/// holds the same material changes with it (the brake lights of all trucks at once).
struct Material {
  /// A readable name for logs and the automation driver.
  std::string name;
  /// Base colour, RGBA 0..1, multiplied with the vertex colour and the texture.
  glm::vec4 color{1.0F};
  /// Texture name; empty uses the vertex colours alone. An unknown name draws a
  /// placeholder checker and is logged once.
  std::string texture;
  /// Texture coordinates are uv * textureScale + textureOffset.
  glm::vec2 textureScale{1.0F};
  glm::vec2 textureOffset{0.0F};
  /// Light the surface gives off itself (RGB, may exceed 1 for a bright glow); lamps use it
  /// so they shine at night whatever the sun does.
  glm::vec4 emission{0.0F, 0.0F, 0.0F, 1.0F};
  /// Ignores sun, ambient and fog: the colour shows at full strength whatever the light.
  /// Lamps (headlights, brake lights) use it so they glow at night; changing the shared
  /// material's colour (brake pressed or released) changes every lamp that uses it.
  bool unlit = false;
  /// Blended with what is behind it by its alpha (material and vertex colour), drawn after
  /// everything opaque.
  bool transparent = false;
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(std::string name, glm::vec4 color) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->color = color;
  return m;
}

}  // namespace bv
