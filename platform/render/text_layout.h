#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"

namespace bv {

class FontAtlas;

/// One glyph placed on screen (pixels, origin top-left, y down).
struct GlyphQuad {
  glm::vec2 min{0.0F};
  glm::vec2 max{0.0F};
  glm::vec2 uvMin{0.0F};
  glm::vec2 uvMax{0.0F};
  glm::vec4 color{1.0F};
  bool italic = false;
};

struct TextBox {
  /// Top-left and bottom-right corners of the text's rectangle, screen pixels.
  glm::vec2 min{0.0F};
  glm::vec2 max{0.0F};
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Screen pixels per canvas unit (glyph sizes are in canvas units).
  float pixelsPerUnit = 1.0F;
  float lineSpacing = 1.0F;
  /// Lines longer than the box break at spaces.
  bool wrap = true;
};

/// Lays out styled runs in a box: explicit line breaks, word wrap, alignment. Text that
/// does not fit overflows the box rather than vanishing. Invalid UTF-8 shows as U+FFFD.
std::vector<GlyphQuad> LayoutText(const std::vector<TextRun>& runs, const TextBox& box,
                                  FontAtlas& atlas);

/// Decodes UTF-8; malformed sequences become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace bv
