/*
 * Turns tagged text into styled runs in three passes: cut it into literal and tag tokens, pair the
 * tags with a stack, then replay the tokens while saving and restoring the current style. Only
 * tags that found a partner change the style; the others come out as the text they were written
 * with. Tokens hold views into the input, which must stay alive during the parse, while the runs
 * own copies of their text.
 */
#include "platform/ui/rich_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

namespace bv {
namespace {

struct NamedColor {
  std::string_view name;
  std::uint32_t rgb;
};

constexpr std::array<NamedColor, 23> kNamedColors{{
    {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
    {"teal", 0x008080},    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00},
}};

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return std::nullopt;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: std::tolower is undefined for the negative values that
  // bytes above 127 have where char is signed.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Strips one pair of matching quotes. A lone or mismatched quote stays in the value, which then
// fails to parse as a colour or size.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

enum class TagKind { Color, Size, Bold, Italic };

struct Tag {
  TagKind kind;
  bool closing;
  glm::vec4 color{1.0F};
  int size = 0;
};

// Recognises the text between '<' and '>'; nullopt for anything that is not a known tag.
std::optional<Tag> ParseTag(std::string_view body) {
  const bool closing = !body.empty() && body.front() == '/';
  if (closing) {
    body.remove_prefix(1);
  }
  const auto eq = body.find('=');
  // Without '=' eq is npos, so the whole body is the name. Spaces are not trimmed, so "b " is not
  // a known tag.
  const std::string name = Lower(body.substr(0, eq));
  const std::string_view value =
      eq == std::string_view::npos ? std::string_view() : Unquote(body.substr(eq + 1));
  if (closing && eq != std::string_view::npos) {
    return std::nullopt;
  }
  if (name == "b" || name == "i") {
    if (eq != std::string_view::npos)
      return std::nullopt;
    return Tag{name == "b" ? TagKind::Bold : TagKind::Italic, closing};
  }
  if (name == "color") {
    if (closing)
      return Tag{TagKind::Color, true};
    auto c = ParseTagColor(value);
    if (!c)
      return std::nullopt;
    Tag t{TagKind::Color, false};
    t.color = *c;
    return t;
  }
  if (name == "size") {
    if (closing)
      return Tag{TagKind::Size, true};
    double v = 0.0;
    const auto* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, v);
    // The number must fill the whole value, so "12px" is refused; the negated comparison also
    // turns away NaN.
    if (value.empty() || ec != std::errc() || ptr != end || !(v >= 1.0)) {
      return std::nullopt;
    }
    Tag t{TagKind::Size, false};
    // Cutting before rounding keeps huge values, infinity included, within the range of int: 1e9
    // gives 300, and 20.5 gives 21.
    t.size = static_cast<int>(std::lround(std::min(v, static_cast<double>(kMaxRichTextSize))));
    return t;
  }
  return std::nullopt;
}

struct Token {
  std::string_view text;  // the literal text, or the whole tag with its brackets
  std::optional<Tag> tag;
  bool markup = false;  // a tag that found its partner
};

}  // namespace

std::optional<glm::vec4> ParseTagColor(std::string_view value) {
  if (!value.empty() && value.front() == '#') {
    const std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) {
      return std::nullopt;
    }
    // Alpha starts at 1, so six digits give an opaque colour and eight replace it.
    std::array<float, 4> c{0.0F, 0.0F, 0.0F, 1.0F};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
      auto hi = HexDigit(hex[2 * i]);
      auto lo = HexDigit(hex[2 * i + 1]);
      if (!hi || !lo) {
        return std::nullopt;
      }
      // For example "80" is 8 * 16 + 0 = 128, about 0.502.
      c[i] = static_cast<float>(*hi * 16 + *lo) / 255.0F;
    }
    return glm::vec4(c[0], c[1], c[2], c[3]);
  }
  const std::string name = Lower(value);
  for (const NamedColor& n : kNamedColors) {
    if (n.name == name) {
      return glm::vec4(static_cast<float>((n.rgb >> 16) & 0xFF) / 255.0F,
                       static_cast<float>((n.rgb >> 8) & 0xFF) / 255.0F,
                       static_cast<float>(n.rgb & 0xFF) / 255.0F, 1.0F);
    }
  }
  return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text, const glm::vec4& baseColor,
                                   int baseSize) {
  // Tokenise into literal text and tag candidates. A candidate runs from a '<' to the
  // first '>' with no other '<' before it; every byte is looked at a bounded number of
  // times, so a text full of unclosed '<' stays linear.
  std::vector<Token> tokens;
  std::size_t i = 0;
  std::size_t literalStart = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('<', i);
    if (open == std::string_view::npos) {
      break;
    }
    std::size_t end = open + 1;
    while (end < text.size() && text[end] != '<' && text[end] != '>') {
      ++end;
    }
    // No bracket is left after this '<', so no further tag can follow; the text from literalStart
    // on becomes one literal after the loop.
    if (end == text.size()) {
      break;
    }
    // A second '<' starts a new candidate: in "a<b<i>" the "<b" stays literal and "<i>" is tried
    // next.
    if (text[end] == '<') {
      i = end;
      continue;
    }
    // A refused candidate leaves literalStart where it was, so its characters stay part of the
    // surrounding literal.
    if (auto tag = ParseTag(text.substr(open + 1, end - open - 1))) {
      if (literalStart < open) {
        tokens.push_back({text.substr(literalStart, open - literalStart), std::nullopt});
      }
      tokens.push_back({text.substr(open, end - open + 1), tag});
      literalStart = end + 1;
    }
    i = end + 1;
  }
  if (literalStart < text.size()) {
    tokens.push_back({text.substr(literalStart), std::nullopt});
  }

  // Pair tags with a stack: a closing tag must match the innermost open one.
  std::vector<std::size_t> open;
  // A closing tag that does not match leaves the stack alone. In "<b><i></b></i>" the </b> stays
  // literal, </i> still closes <i>, and <b> stays literal because it never found a partner.
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    if (!tokens[t].tag)
      continue;
    if (!tokens[t].tag->closing) {
      open.push_back(t);
    } else if (!open.empty() && tokens[open.back()].tag->kind == tokens[t].tag->kind) {
      tokens[open.back()].markup = true;
      tokens[t].markup = true;
      open.pop_back();
    }
  }

  std::vector<TextRun> runs;
  TextRun style;
  style.color = baseColor;
  style.size = std::clamp(baseSize, 1, kMaxRichTextSize);
  std::vector<TextRun> stack;
  auto emit = [&runs, &style](std::string_view s) {
    if (s.empty())
      return;
    // Joins text that was cut without a change of style, as by an unpaired tag or an empty pair:
    // "a<b></b>c" gives the single run "ac".
    if (!runs.empty() && runs.back().color == style.color && runs.back().size == style.size &&
        runs.back().bold == style.bold && runs.back().italic == style.italic) {
      runs.back().text += s;
      return;
    }
    TextRun r = style;
    r.text = std::string(s);
    runs.push_back(std::move(r));
  };
  for (const Token& tok : tokens) {
    if (!tok.markup) {
      emit(tok.text);
      continue;
    }
    if (tok.tag->closing) {
      // The stack cannot be empty here, because pairing marked each closing tag together with an
      // earlier opening one, properly nested.
      style = stack.back();
      stack.pop_back();
      continue;
    }
    // The whole style is saved, so the outer value returns after a nested tag: in
    // "<size=20>a<size=30>b</size>c</size>" the c is 20 again.
    stack.push_back(style);
    switch (tok.tag->kind) {
      case TagKind::Color:
        style.color = tok.tag->color;
        break;
      case TagKind::Size:
        style.size = tok.tag->size;
        break;
      case TagKind::Bold:
        style.bold = true;
        break;
      case TagKind::Italic:
        style.italic = true;
        break;
    }
  }
  return runs;
}

std::string PlainText(const std::vector<TextRun>& runs) {
  std::string out;
  for (const TextRun& r : runs) {
    out += r.text;
  }
  return out;
}

}  // namespace bv
