#pragma once

#include <span>
#include <string>
#include <string_view>

namespace bv {

enum class ShaderStage { Vertex, Fragment };

/// One shader as written once for phones and desktop: GLSL ES 3.00 with explicit precision.
/// Desktop GL runs them through its ES3 compatibility.
struct ShaderSource {
  std::string_view name;
  ShaderStage stage;
  std::string_view text;
};

/// Every shader of the renderer, each validated as GLSL ES 3.00 by the tests.
std::span<const ShaderSource> AllShaders();
/// The name of a scene shader variant: the vertex shader with or without lamps, the
/// fragment shader with or without a texture, with no (0), hard (1) or soft (2) shadows,
/// with or without lamps. "scene.vert" and "scene.frag" are the plain ones.
std::string SceneShaderName(ShaderStage stage, bool textured, int shadow, bool lamps);
/// The shader called `name`; empty text when there is none.
std::string_view ShaderText(std::string_view name);

}  // namespace bv
