#pragma once

#include <span>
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
/// The shader called `name`; empty text when there is none.
std::string_view ShaderText(std::string_view name);

}  // namespace bv
