#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/engine/component.h"

namespace bv {

/// Where text sits inside its rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// A text label. `text` is kept exactly as given, rich-text tags included
/// (<color=…>, <size=…>, <b>, <i>); they are interpreted only when drawn.
class Text : public Component {
  BV_COMPONENT(Text)

 public:
  std::string text;
  /// Base colour, RGBA 0..1; <color> tags override it for their span.
  glm::vec4 color{1.0F};
  /// Base glyph size in canvas units; <size> tags override it for their span.
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Name of the font; empty is the game's UI font.
  std::string font;
  /// When false the tags are shown literally.
  bool richText = true;
  /// Line height as a multiple of the font's.
  float lineSpacing = 1.0F;
};

}  // namespace bv
