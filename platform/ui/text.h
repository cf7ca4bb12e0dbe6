#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/engine/component.h"
#include "platform/ui/rich_text.h"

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
/// (<color=…>, <size=…>, <b>, <i>); they are interpreted when the label is drawn or laid
/// out, once for each change of the text.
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

  /// The styled runs to draw: the tags of `text` interpreted over the base colour and size
  /// (one literal run when richText is off). Parsed again only when text, color, fontSize
  /// or richText changed since the last call; valid until the next call after a change.
  const std::vector<TextRun>& Runs() const;
  /// How many times Runs() has parsed the text.
  std::uint64_t runsParsed() const { return parsed_.count; }

 private:
  struct ParsedRuns {
    std::string text;
    glm::vec4 color{0.0F};
    int fontSize = 0;
    bool richText = false;
    std::uint64_t count = 0;
    std::vector<TextRun> runs;
  };
  mutable ParsedRuns parsed_;
};

}  // namespace bv
