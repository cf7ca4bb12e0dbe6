#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace bv {

/// A stretch of text with one style, as rich-text tags leave it.
struct TextRun {
  std::string text;
  glm::vec4 color{1.0F};
  /// Glyph size in canvas units.
  int size = 14;
  bool bold = false;
  bool italic = false;
};

/// Largest <size=…> honoured (canvas units); bigger values are cut to it so a stray tag
/// cannot ask for glyphs larger than the screen.
inline constexpr int kMaxRichTextSize = 300;

/// Splits `text` into styled runs. Understood tags: <color=NAME|#RRGGBB|#RRGGBBAA> (the
/// value may be quoted), <size=N>, <b>, <i>, each closed by its </…> tag in proper
/// nesting. A tag that is unknown, malformed, not closed, or closed out of order is kept
/// as literal text. Line breaks stay in the runs as '\n'. Adjacent runs of one style merge.
/// Time and memory are linear in the length of the text, whatever it holds.
std::vector<TextRun> ParseRichText(std::string_view text, const glm::vec4& baseColor, int baseSize);

/// The text a player reads: the runs' text joined.
std::string PlainText(const std::vector<TextRun>& runs);

/// A colour name of the rich-text tags ("lime", "red", …) or #RRGGBB / #RRGGBBAA.
std::optional<glm::vec4> ParseTagColor(std::string_view value);

}  // namespace bv
