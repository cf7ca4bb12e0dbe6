/*
 * Computes the colour of a flag at a point by formula and paints those colours into the cloth
 * atlas or a single list picture. FlagColour is the hub: it limits uv to 0..1, derives p in units
 * of the flag's height and picks a design by index. Designs with overlapping shapes test them from
 * front to back and return at the first hit, so the order of the tests decides what covers what.
 * The two Draw functions differ in how they turn pixels into an index and uv.
 */
#include "assets/cosmetic_textures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "assets/picture_painting.h"

// The flag pictures: the cloth atlas and the list pictures.
namespace bv::assets {

namespace {

using picture::Colour;
using picture::kPi;
using picture::Paint;
using picture::Rgb;

constexpr Colour kWhite{1.0F, 1.0F, 1.0F, 1.0F};
constexpr Colour kMissing{1.0F, 0.0F, 1.0F, 1.0F};

// Point-in-polygon by crossings; enough for stars at picture size.
bool InPolygon(glm::vec2 p, const glm::vec2* points, int count) {
  bool inside = false;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    const glm::vec2 a = points[i];
    const glm::vec2 b = points[j];
    // Each edge crossed by a ray from p towards +x flips the answer, so an odd count means inside.
    // Comparing both ends with > also leaves out level edges, which keeps the divisor from being
    // zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

// A five-pointed star of outer radius r centred at c, one point towards `up` degrees.
bool InStar(glm::vec2 p, glm::vec2 c, float r, float upDegrees = -90.0F) {
  std::array<glm::vec2, 10> points{};
  for (int i = 0; i < 10; ++i) {
    // Outer and inner corners alternate every 36 degrees; 0.382 is the inner to outer ratio of a
    // regular five-pointed star.
    const float radius = (i % 2 == 0) ? r : r * 0.382F;
    const float a = glm::radians(upDegrees) + static_cast<float>(i) * kPi / 5.0F;
    points[static_cast<std::size_t>(i)] = c + radius * glm::vec2(std::cos(a), std::sin(a));
  }
  return InPolygon(p, points.data(), 10);
}

bool InDisc(glm::vec2 p, glm::vec2 c, float r) {
  return glm::length(p - c) <= r;
}

Colour Stripes(float t, std::initializer_list<Colour> colours) {
  const auto n = static_cast<int>(colours.size());
  // The clamp matters at t = 1: with three colours 1 * 3 gives 3, which is held to the last index,
  // 2. The list needs at least one colour.
  const int i = std::clamp(static_cast<int>(t * static_cast<float>(n)), 0, n - 1);
  return *(colours.begin() + i);
}

// Flag pictures, u across (0 at the pole), v down; most flags are 3:2, so `p` is in units of
// the flag's height (x 0..1.5, y 0..1) for round shapes.
Colour India(glm::vec2 uv, glm::vec2 p) {
  const Colour navy = Rgb(6, 3, 141);
  const glm::vec2 c{0.75F, 0.5F};
  const float d = glm::length(p - c);
  if (d < 0.145F && d > 0.12F) {
    return navy;
  }
  if (d < 0.03F) {
    return navy;
  }
  if (d < 0.125F) {
    // 24 spokes.
    const float a = std::atan2(p.y - c.y, p.x - c.x);
    // The remainder is the angle to the nearest spoke, at most 7.5 degrees either way. Times d it
    // becomes a length along the arc, so a spoke keeps its width as it runs outwards: at d = 0.1
    // it reaches 0.08 radians to each side.
    const float spoke = std::abs(std::remainder(a, 2.0F * kPi / 24.0F));
    if (spoke * d < 0.008F) {
      return navy;
    }
  }
  return Stripes(uv.y, {Rgb(255, 153, 51), kWhite, Rgb(19, 136, 8)});
}

Colour Crescent(glm::vec2 p, glm::vec2 c, float outer, glm::vec2 innerShift, float inner,
                glm::vec2 star, float starRadius, float starUp, Colour field, Colour mark) {
  // The crescent is the outer disc less a smaller one moved by innerShift; its horns point the way
  // of the shift.
  if (InDisc(p, c, outer) && !InDisc(p, c + innerShift, inner)) {
    return mark;
  }
  if (InStar(p, star, starRadius, starUp)) {
    return mark;
  }
  return field;
}

Colour Pakistan(glm::vec2 uv, glm::vec2 p) {
  if (uv.x < 0.25F) {
    return kWhite;
  }
  return Crescent(p, {0.94F, 0.5F}, 0.3F, {0.09F, -0.08F}, 0.27F, {1.07F, 0.36F}, 0.1F, -60.0F,
                  Rgb(1, 65, 28), kWhite);
}

Colour Turkey(glm::vec2 /*uv*/, glm::vec2 p) {
  return Crescent(p, {0.5F, 0.5F}, 0.25F, {0.0625F, 0.0F}, 0.2F, {0.83F, 0.5F}, 0.125F, 180.0F,
                  Rgb(227, 10, 23), kWhite);
}

Colour Brazil(glm::vec2 /*uv*/, glm::vec2 p) {
  const glm::vec2 c{0.75F, 0.5F};
  if (glm::length(p - c) < 0.25F) {
    // The white band across the blue globe.
    const float band = glm::length(p - glm::vec2(0.65F, 1.0F));
    // The band is the gap between two circles centred on the flag's bottom edge, so it arches
    // across the globe.
    if (band > 0.55F && band < 0.6F) {
      return kWhite;
    }
    return Rgb(0, 39, 118);
  }
  const glm::vec2 q = glm::abs(p - c);
  // abs folds the flag into one quarter, which leaves a single slanted edge to test: q = (0.32,
  // 0.2) gives 0.5 + 0.48 = 0.98 and is yellow.
  if (q.x / 0.64F + q.y / 0.415F <= 1.0F) {
    return Rgb(254, 223, 0);
  }
  return Rgb(0, 151, 57);
}

Colour UnitedStates(glm::vec2 uv, glm::vec2 /*p*/) {
  const float stripe = uv.y * 13.0F;
  if (uv.x < 0.4F && uv.y < 7.0F / 13.0F) {
    // Fifty stars: nine rows, six and five in turn.
    const float rowHeight = (7.0F / 13.0F) / 10.0F;
    // Row centres lie at 1 to 9 row heights, so rounding finds the nearest. Close to the top or
    // bottom of the blue field this gives -1 or 9, which the next test turns away.
    const int row = static_cast<int>(std::round(uv.y / rowHeight)) - 1;
    if (row >= 0 && row < 9) {
      const float count = (row % 2 == 0) ? 6.0F : 5.0F;
      const float colWidth = 0.4F / 12.0F;
      const float offset = (row % 2 == 0) ? 1.0F : 2.0F;
      // Long rows have stars at columns 1, 3 and so on to 11, short ones at 2, 4 and so on to 10.
      // For uv.x = 0.1 in a long row, 0.1 / colWidth = 3 and (3 - 1) * 0.5 gives star 1, centred
      // on column 3.
      const float k = std::round((uv.x / colWidth - offset) * 0.5F);
      if (k >= 0.0F && k < count) {
        const glm::vec2 centre{(offset + 2.0F * k) * colWidth,
                               static_cast<float>(row + 1) * rowHeight};
        // Stars in units of the height (the flag is 1.9:1 but drawn 3:2 here).
        if (InStar({uv.x * 1.5F, uv.y}, {centre.x * 1.5F, centre.y}, 0.026F)) {
          return kWhite;
        }
      }
    }
    return Rgb(60, 59, 110);
  }
  return (static_cast<int>(stripe) % 2 == 0) ? Rgb(178, 34, 52) : kWhite;
}

Colour UnitedKingdom(glm::vec2 /*uv*/, glm::vec2 p) {
  const Colour red = Rgb(200, 16, 46);
  const glm::vec2 c{0.75F, 0.5F};
  const glm::vec2 q = p - c;
  if (std::abs(q.x) < 0.1F || std::abs(q.y) < 0.1F) {
    return red;
  }
  if (std::abs(q.x) < 1.0F / 6.0F || std::abs(q.y) < 1.0F / 6.0F) {
    return kWhite;
  }
  // Signed distances to the two diagonals, positive towards the bottom edge.
  const float len = std::sqrt(1.5F * 1.5F + 1.0F);
  // Dividing by len makes these true distances in flag heights. s1 belongs to the diagonal from
  // the top of the pole, s2 to the one from its foot.
  const float s1 = glm::dot(p, glm::vec2(-1.0F, 1.5F) / len);
  const float s2 = glm::dot(p - glm::vec2(0.0F, 1.0F), glm::vec2(1.0F, 1.5F) / len);
  // The red of each diagonal sits off its centre line, turning like a pinwheel: below it
  // on the hoist side, above it on the fly side.
  const float s1Red = q.x < 0.0F ? s1 : -s1;
  const float s2Red = q.x < 0.0F ? s2 : -s2;
  // The top hoist and bottom fly quarters use the first diagonal, the other two the second. At p =
  // (0.3, 0.25) s1 is 0.075 / 1.803 = 0.042, inside 0..0.067, so red.
  if ((q.x < 0.0F) == (q.y < 0.0F) ? (s1Red > 0.0F && s1Red < 0.067F)
                                   : (s2Red > 0.0F && s2Red < 0.067F)) {
    return red;
  }
  if (std::abs(s1) < 0.1F || std::abs(s2) < 0.1F) {
    return kWhite;
  }
  return Rgb(1, 33, 105);
}

Colour Japan(glm::vec2 /*uv*/, glm::vec2 p) {
  return InDisc(p, {0.75F, 0.5F}, 0.3F) ? Rgb(188, 0, 45) : kWhite;
}

Colour Bangladesh(glm::vec2 /*uv*/, glm::vec2 p) {
  return InDisc(p, {0.675F, 0.5F}, 0.3F) ? Rgb(244, 42, 65) : Rgb(0, 106, 78);
}

Colour Sweden(glm::vec2 uv, glm::vec2 /*p*/) {
  const bool vertical = uv.x > 5.0F / 16.0F && uv.x < 7.0F / 16.0F;
  const bool horizontal = uv.y > 0.4F && uv.y < 0.6F;
  return (vertical || horizontal) ? Rgb(254, 204, 2) : Rgb(0, 106, 167);
}

Colour FlagColour(int index, glm::vec2 uv) {
  // Callers may pass uv beyond the flag, as the atlas does for its margins.
  uv = glm::clamp(uv, glm::vec2(0.0F), glm::vec2(1.0F));
  const glm::vec2 p{uv.x * 1.5F, uv.y};
  switch (index) {
    case 0:
      return India(uv, p);
    case 1:
      return Pakistan(uv, p);
    case 2:
      return Bangladesh(uv, p);
    case 3:
      return Turkey(uv, p);
    case 4:
      return Stripes(uv.y, {Rgb(255, 0, 0), kWhite});
    case 5:
      return Brazil(uv, p);
    case 6:
      return UnitedStates(uv, p);
    case 7:
      return UnitedKingdom(uv, p);
    case 8:
      return Stripes(uv.y, {Rgb(20, 20, 20), Rgb(221, 0, 0), Rgb(255, 206, 0)});
    case 9:
      return Stripes(uv.x, {Rgb(0, 35, 149), kWhite, Rgb(237, 41, 57)});
    case 10:
      return Stripes(uv.x, {Rgb(0, 146, 70), kWhite, Rgb(206, 43, 55)});
    case 11:
      return Stripes(uv.y, {kWhite, Rgb(0, 57, 166), Rgb(213, 43, 30)});
    case 12:
      return Japan(uv, p);
    case 13:
      return Sweden(uv, p);
    case 14:
      return Stripes(uv.x, {Rgb(0, 135, 81), kWhite, Rgb(0, 135, 81)});
    case 15:
      return Stripes(uv.y, {Rgb(0, 87, 183), Rgb(255, 215, 0)});
    default:
      return kMissing;
  }
}

}  // namespace

glm::vec4 FlagColourAt(int index, glm::vec2 uv) {
  return FlagColour(index, uv);
}

RgbaImage DrawFlagAtlas(const FlagAtlasLayout& layout) {
  const glm::vec2 margin = glm::vec2(layout.cell - layout.flag) * 0.5F;
  const glm::vec2 flag{layout.flag};
  return Paint(
      layout.columns * layout.cell.x, layout.rows * layout.cell.y, 2, [&](float x, float y) {
        // Whole division finds the cell, and min keeps a point on the far edge in the last one. In
        // the default layout x = 400, y = 130 falls in column 2, row 1, so index 6.
        const int column = std::min(static_cast<int>(x) / layout.cell.x, layout.columns - 1);
        const int row = std::min(static_cast<int>(y) / layout.cell.y, layout.rows - 1);
        const int index = row * layout.columns + column;
        if (index >= layout.count) {
          return Colour(1.0F);
        }
        // Clamped: the margin repeats the flag's own edge.
        const glm::vec2 corner{static_cast<float>(column * layout.cell.x),
                               static_cast<float>(row * layout.cell.y)};
        // For that point u is (400 - 384 - 12) / 168 = 0.024, while v is (130 - 128 - 8) / 112,
        // which is negative and clamped to 0.
        return FlagColour(index, (glm::vec2(x, y) - corner - margin) / flag);
      });
}

RgbaImage DrawFlagPicture(int index, int width, int height) {
  // A 96 x 64 picture gets 64 / 48 = 1.33 pixels; at 48 or less on the shorter side it is 1.
  const float border = std::max(1.0F, static_cast<float>(std::min(width, height)) / 48.0F);
  return Paint(width, height, 3, [&](float x, float y) {
    if (x < border || y < border || x > static_cast<float>(width) - border ||
        y > static_cast<float>(height) - border) {
      return Rgb(25, 25, 30);
    }
    return FlagColour(index, {(x - border) / (static_cast<float>(width) - 2.0F * border),
                              (y - border) / (static_cast<float>(height) - 2.0F * border)});
  });
}

}  // namespace bv::assets
