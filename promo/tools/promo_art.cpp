/*
 * Paints flat pictures of three vehicles in memory, with no image files as input. MakePromoArt
 * walks a table of games and calls Picture once per output size; Picture fills a Canvas with sky
 * and ground, then lets the game's draw function place its shapes inside a given box. Shapes use
 * fractions of the canvas, so one drawing serves all three sizes. Later shapes overwrite earlier
 * ones, so the order of the calls decides what lies in front.
 */
#include "promo/tools/promo_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bv {

namespace {

struct Rgb {
  float r, g, b;
};

// A t of 0 gives a and 1 gives b; t is not clamped here, and out-of-range channels are cut later
// in Put.
Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

/// A small canvas with coverage-free shapes in coordinates relative to its size.
class Canvas {
 public:
  // Filling every byte with 255 starts the picture as opaque white. The width is widened to size_t
  // first so that the product is not computed in 32 bits.
  Canvas(std::uint32_t width, std::uint32_t height)
      : texture_{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 255)} {}

  void VerticalGradient(Rgb top, Rgb bottom) {
    for (std::uint32_t y = 0; y < texture_.height; ++y) {
      // Dividing by the height leaves the last row just short of the bottom colour: row 149 of 150
      // gets t = 0.993.
      const Rgb c = Mix(top, bottom, static_cast<float>(y) / static_cast<float>(texture_.height));
      for (std::uint32_t x = 0; x < texture_.width; ++x) {
        Put(x, y, c);
      }
    }
  }
  /// Rectangle from (x0, y0) to (x1, y1), fractions of the width and height.
  void Box(float x0, float y0, float x1, float y1, Rgb c) {
    // The right and bottom edges are excluded, so boxes that share an edge do not overlap.
    Fill(c, [&](float u, float v) { return u >= x0 && u < x1 && v >= y0 && v < y1; });
  }
  /// Circle at (cx, cy) with radius r as a fraction of the height.
  void Disc(float cx, float cy, float r, Rgb c) {
    // Horizontal distances are converted to heights so the disc stays round: on 600×150 the aspect
    // is 4, and a step of 0.1 in u counts as 0.4.
    const float aspect = static_cast<float>(texture_.width) / static_cast<float>(texture_.height);
    Fill(c, [&](float u, float v) {
      const float dx = (u - cx) * aspect;
      const float dy = v - cy;
      return dx * dx + dy * dy <= r * r;
    });
  }
  /// Hull: wider at the top edge (y0) than at the bottom (y1).
  void Trapezoid(float x0, float x1, float y0, float y1, float inset, Rgb c) {
    Fill(c, [&](float u, float v) {
      if (v < y0 || v >= y1) {
        return false;
      }
      // t runs from 0 at the top edge to 1 at the bottom, and each side moves in by inset * t.
      const float t = (v - y0) / (y1 - y0);
      return u >= x0 + inset * t && u < x1 - inset * t;
    });
  }
  // The pixels are moved out, so the canvas must not be drawn on afterwards.
  Texture Take() { return std::move(texture_); }

 private:
  template <typename Inside>
  void Fill(Rgb c, Inside inside) {
    for (std::uint32_t y = 0; y < texture_.height; ++y) {
      for (std::uint32_t x = 0; x < texture_.width; ++x) {
        // Shapes are tested at pixel centres: column 0 of 192 sits at u = 0.0026, not at 0.
        const float u = (static_cast<float>(x) + 0.5F) / static_cast<float>(texture_.width);
        const float v = (static_cast<float>(y) + 0.5F) / static_cast<float>(texture_.height);
        if (inside(u, v)) {
          Put(x, y, c);
        }
      }
    }
  }
  void Put(std::uint32_t x, std::uint32_t y, Rgb c) {
    // Pixels lie row by row with four bytes each. There is no bounds check; x and y must be inside
    // the picture.
    std::uint8_t* p = &texture_.rgba[(std::size_t{y} * texture_.width + x) * 4];
    const auto channel = [](float f) {
      // Clamping comes before the cast so that no value leaves 0..255; 0.5 becomes 127.5 and
      // rounds to 128.
      return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0F, 1.0F) * 255.0F));
    };
    p[0] = channel(c.r);
    p[1] = channel(c.g);
    p[2] = channel(c.b);
    p[3] = 255;
  }
  Texture texture_;
};

constexpr Rgb kWhite{0.96F, 0.96F, 0.94F};
constexpr Rgb kDark{0.12F, 0.13F, 0.16F};
constexpr Rgb kGlass{0.62F, 0.82F, 0.95F};

// The subject spans the box (x0..x1, y0..y1) of the canvas.
void DrawBus(Canvas& c, float x0, float y0, float x1, float y1) {
  const float w = x1 - x0;
  const float h = y1 - y0;
  c.Box(x0, y0 + h * 0.1F, x1, y0 + h * 0.8F, Rgb{0.95F, 0.72F, 0.10F});
  for (int i = 0; i < 5; ++i) {
    // Windows are 0.14 wide at a pitch of 0.18; the fifth ends at 0.06 + 0.72 + 0.14 = 0.92 of the
    // width.
    const float wx = x0 + w * (0.06F + 0.18F * static_cast<float>(i));
    c.Box(wx, y0 + h * 0.2F, wx + w * 0.14F, y0 + h * 0.45F, kGlass);
  }
  c.Box(x0, y0 + h * 0.55F, x1, y0 + h * 0.6F, kWhite);
  // The wheels reach 0.82 + 0.16 = 0.98 of the height, inside the box, and cover the body drawn
  // before them.
  c.Disc(x0 + w * 0.22F, y0 + h * 0.82F, h * 0.16F, kDark);
  c.Disc(x0 + w * 0.78F, y0 + h * 0.82F, h * 0.16F, kDark);
}

void DrawShip(Canvas& c, float x0, float y0, float x1, float y1) {
  const float w = x1 - x0;
  const float h = y1 - y0;
  const Rgb containers[] = {
      {0.85F, 0.25F, 0.20F}, {0.20F, 0.55F, 0.30F}, {0.90F, 0.60F, 0.15F}, {0.25F, 0.40F, 0.75F}};
  for (int i = 0; i < 4; ++i) {
    // The fourth container ends at 0.60 + 0.14 = 0.74 of the width, clear of the white block that
    // starts at 0.76.
    const float cx = x0 + w * (0.12F + 0.16F * static_cast<float>(i));
    c.Box(cx, y0 + h * 0.28F, cx + w * 0.14F, y0 + h * 0.52F, containers[i]);
  }
  c.Box(x0 + w * 0.76F, y0 + h * 0.12F, x0 + w * 0.9F, y0 + h * 0.52F, kWhite);
  c.Box(x0 + w * 0.78F, y0 + h * 0.18F, x0 + w * 0.88F, y0 + h * 0.26F, kGlass);
  c.Trapezoid(x0, x1, y0 + h * 0.52F, y0 + h * 0.85F, w * 0.08F, Rgb{0.16F, 0.20F, 0.30F});
}

void DrawTruck(Canvas& c, float x0, float y0, float x1, float y1) {
  const float w = x1 - x0;
  const float h = y1 - y0;
  c.Box(x0, y0 + h * 0.15F, x0 + w * 0.66F, y0 + h * 0.72F, kWhite);
  c.Box(x0 + w * 0.7F, y0 + h * 0.32F, x1, y0 + h * 0.72F, Rgb{0.80F, 0.15F, 0.12F});
  c.Box(x0 + w * 0.78F, y0 + h * 0.38F, x0 + w * 0.95F, y0 + h * 0.52F, kGlass);
  for (const float fx : {0.14F, 0.3F, 0.62F, 0.86F}) {
    c.Disc(x0 + w * fx, y0 + h * 0.8F, h * 0.13F, kDark);
  }
}

using Draw = void (*)(Canvas&, float, float, float, float);

struct Game {
  const char* name;
  Rgb sky;
  Rgb ground;
  Draw draw;
};

Texture Picture(const Game& game, std::uint32_t width, std::uint32_t height) {
  Canvas canvas(width, height);
  canvas.VerticalGradient(game.sky, Mix(game.sky, kWhite, 0.5F));
  canvas.Box(0.0F, 0.78F, 1.0F, 1.0F, game.ground);
  // With this aspect the subject's width is 1.4 / aspect, at most 0.8: 0.8 for the icon, 0.35 for
  // 600×150 and about 0.79 for 960×540.
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  // Keep the subject about twice as wide as tall whatever the picture's shape.
  const float subjectWidth = std::min(0.8F, 0.5F * 2.0F / aspect * 1.4F);
  const float x0 = 0.5F - subjectWidth / 2.0F;
  // The box ends at 0.88, below the ground line at 0.78, so the wheels or hull overlap the ground.
  game.draw(canvas, x0, 0.3F, x0 + subjectWidth, 0.88F);
  return canvas.Take();
}

}  // namespace

std::vector<PromoArt> MakePromoArt() {
  const Game games[] = {
      {"citybus", {0.30F, 0.62F, 0.90F}, {0.35F, 0.35F, 0.38F}, &DrawBus},
      {"cargoship", {0.95F, 0.62F, 0.40F}, {0.10F, 0.35F, 0.60F}, &DrawShip},
      {"trucksim", {0.45F, 0.70F, 0.55F}, {0.40F, 0.32F, 0.22F}, &DrawTruck},
  };
  std::vector<PromoArt> art;
  for (const Game& game : games) {
    const std::string name = game.name;
    art.push_back({name + "_icon.png", Picture(game, 192, 192)});
    art.push_back({name + "_rect.png", Picture(game, 600, 150)});
    art.push_back({name + "_full.png", Picture(game, 960, 540)});
  }
  return art;
}

}  // namespace bv
