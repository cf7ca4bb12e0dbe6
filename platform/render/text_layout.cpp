/*
 * Turns styled text into glyph quads in three passes: break the runs into lines, measure the
 * lines, then place the glyphs. Measuring comes before placing because middle and lower alignment
 * need the total height to find the first line. Glyph sizes and advances come from the atlas at
 * the final pixel size, so no quad is scaled afterwards.
 */
#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/render/font_atlas.h"

namespace bv {

// The lead byte tells how many continuation bytes follow, each adding six bits: C3 A9 gives 3 * 64
// + 0x29 = U+00E9. After a bad sequence decoding resumes one byte on, so C3 41 42 yields U+FFFD,
// then A and B.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text gives one U+FFFD, and the loop below cannot read
    // past the end.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(U'\uFFFD');
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

namespace {

struct Item {
  char32_t cp;
  int px;
  glm::vec4 color;
  bool bold;
  bool italic;
  Glyph glyph;
};

struct Line {
  std::vector<Item> items;
  // Pixel size of the run that ended an empty line, which has no glyph to take its height from.
  int emptyPx = 0;
};

// Spaces at the end are left out, so centred and right-aligned lines are placed by their visible
// text.
float Width(const std::vector<Item>& items) {
  std::size_t end = items.size();
  while (end > 0 && items[end - 1].cp == U' ') {
    --end;
  }
  float w = 0.0F;
  for (std::size_t i = 0; i < end; ++i) {
    w += items[i].glyph.advance;
  }
  return w;
}

}  // namespace

std::vector<GlyphQuad> LayoutText(const std::vector<TextRun>& runs, const TextBox& box,
                                  FontAtlas& atlas) {
  const float maxWidth = box.max.x - box.min.x;
  std::vector<Line> lines(1);
  float lineWidth = 0.0F;
  for (const TextRun& run : runs) {
    // 14 units at 1.5 pixels per unit become 21 pixels; tiny text stays at least one pixel.
    const int px = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(run.size) * box.pixelsPerUnit)));
    for (char32_t cp : DecodeUtf8(run.text)) {
      if (cp == U'\r') {
        continue;
      }
      if (cp == U'\n') {
        if (lines.back().items.empty()) {
          lines.back().emptyPx = px;
        }
        lines.emplace_back();
        lineWidth = 0.0F;
        continue;
      }
      Item item{cp, px, run.color, run.bold, run.italic, atlas.Get(cp, px, run.bold)};
      Line& line = lines.back();
      // A space does not start a new line but may hang over the edge. A line that is still empty
      // takes its glyph whatever the width, so a very narrow box still gets one glyph per line.
      if (box.wrap && cp != U' ' && !line.items.empty() &&
          lineWidth + item.glyph.advance > maxWidth) {
        // Break after the last space; a single long word breaks where it overflows.
        auto space = std::find_if(line.items.rbegin(), line.items.rend(),
                                  [](const Item& i) { return i.cp == U' '; });
        Line next;
        if (space != line.items.rend()) {
          // The base of the reverse iterator is the item after the space: the space stays behind
          // and the unfinished word moves down.
          auto cut = space.base();
          next.items.assign(cut, line.items.end());
          line.items.erase(cut, line.items.end());
        }
        // Growing the vector can move its lines, so `line` must not be used from here on.
        lines.push_back(std::move(next));
        lineWidth = 0.0F;
        for (const Item& moved : lines.back().items) {
          lineWidth += moved.glyph.advance;
        }
      }
      lines.back().items.push_back(item);
      lineWidth += item.glyph.advance;
    }
  }

  struct Metrics {
    float ascent;
    float height;
  };
  std::vector<Metrics> metrics;
  float total = 0.0F;
  // Size for a line with neither glyphs nor a recorded size, such as the one after a final line
  // break; it then follows the line before.
  int lastPx = runs.empty()
                   ? 14
                   : std::max(1, static_cast<int>(std::lround(
                                     static_cast<float>(runs.front().size) * box.pixelsPerUnit)));
  for (const Line& line : lines) {
    // The largest glyph sets the height and the baseline for the whole line.
    int px = line.emptyPx > 0 ? line.emptyPx : 0;
    for (const Item& i : line.items) {
      px = std::max(px, i.px);
    }
    if (px == 0) {
      px = lastPx;
    }
    lastPx = px;
    metrics.push_back({atlas.Ascender(px), atlas.LineHeight(px) * box.lineSpacing});
    total += metrics.back().height;
  }

  // Counts on the anchors being numbered row by row: 5 is column 2, row 1, so right and middle.
  const int a = static_cast<int>(box.alignment);
  const int column = a % 3;  // 0 left, 1 centre, 2 right
  const int row = a / 3;     // 0 upper, 1 middle, 2 lower
  float y = box.min.y;
  if (row == 1) {
    y = (box.min.y + box.max.y - total) * 0.5F;
  } else if (row == 2) {
    y = box.max.y - total;
  }

  std::vector<GlyphQuad> quads;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const float w = Width(lines[l].items);
    float x = box.min.x;
    if (column == 1) {
      x = (box.min.x + box.max.x - w) * 0.5F;
    } else if (column == 2) {
      x = box.max.x - w;
    }
    // Snapped to whole pixels, while y keeps its fraction so that rounding does not add up from
    // line to line.
    const float baseline = std::round(y + metrics[l].ascent);
    x = std::round(x);
    for (const Item& i : lines[l].items) {
      // Glyphs without a picture, such as spaces, make no quad but still move x on.
      if (i.glyph.size.x > 0.0F && i.glyph.size.y > 0.0F) {
        GlyphQuad q;
        q.min = {x + i.glyph.bearing.x, baseline - i.glyph.bearing.y};
        q.max = q.min + i.glyph.size;
        q.uvMin = i.glyph.uvMin;
        q.uvMax = i.glyph.uvMax;
        q.color = i.color;
        q.italic = i.italic;
        quads.push_back(q);
      }
      x += i.glyph.advance;
    }
    y += metrics[l].height;
  }
  return quads;
}

}  // namespace bv
