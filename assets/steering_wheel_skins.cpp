#include "assets/cosmetic_textures.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include "assets/picture_painting.h"

// The steering-wheel skin pictures: sprites of the menu's list and of the wheel a level shows.
namespace bv::assets {

namespace {

using picture::Colour;
using picture::kPi;
using picture::Paint;
using picture::Rgb;

// Steering-wheel skins. p in -1..1 (y up); the rim of radius 0.84.
struct SkinLook {
  Colour rim;
  Colour grip;  // the rim's sides at ten and two o'clock
  Colour spoke;
  Colour hub;
  Colour marker;
  int spokes;
  float rimWidth;
  float hubRadius;
  bool grain;  // wood grain rings in the rim
};

SkinLook SkinAt(int index) {
  switch (index) {
    case 0:  // Sport: black leather, red grips and marker, two spokes
      return {Rgb(30, 30, 32),
              Rgb(200, 30, 35),
              Rgb(55, 55, 60),
              Rgb(25, 25, 28),
              Rgb(230, 40, 40),
              2,
              0.2F,
              0.28F,
              false};
    case 1:  // Classic: ivory rim, four thin chrome spokes
      return {Rgb(235, 225, 195),
              Rgb(235, 225, 195),
              Rgb(200, 200, 206),
              Rgb(190, 190, 198),
              Rgb(235, 225, 195),
              4,
              0.11F,
              0.17F,
              false};
    case 2:  // Rally: suede with a yellow top marker
      return {Rgb(60, 62, 70),
              Rgb(60, 62, 70),
              Rgb(95, 98, 105),
              Rgb(40, 42, 48),
              Rgb(255, 205, 0),
              3,
              0.24F,
              0.2F,
              false};
    case 3:  // Chrome: a show truck's polished wheel with a blue centre
      return {Rgb(205, 208, 215),
              Rgb(170, 175, 185),
              Rgb(215, 218, 225),
              Rgb(30, 90, 190),
              Rgb(205, 208, 215),
              4,
              0.19F,
              0.32F,
              false};
    case 4:  // Wood: walnut rim, three silver spokes
      return {Rgb(120, 70, 35),
              Rgb(120, 70, 35),
              Rgb(185, 185, 190),
              Rgb(150, 150, 158),
              Rgb(120, 70, 35),
              3,
              0.16F,
              0.22F,
              true};
    case 5:  // Standard: the free one, grey plastic
    default:
      return {Rgb(70, 72, 78),
              Rgb(70, 72, 78),
              Rgb(105, 108, 115),
              Rgb(60, 62, 68),
              Rgb(150, 153, 160),
              3,
              0.18F,
              0.24F,
              false};
  }
}

Colour Lit(Colour c, glm::vec2 p) {
  // Light from the top left, so the flat picture reads as a rounded wheel.
  const float f = 1.0F + 0.18F * glm::dot(glm::normalize(p + glm::vec2(1e-4F)), {-0.6F, 0.8F});
  return {glm::min(glm::vec3(c) * f, glm::vec3(1.0F)), c.a};
}

Colour SkinColour(const SkinLook& s, glm::vec2 p) {
  const float r = glm::length(p);
  constexpr float kRim = 0.84F;
  const float angle = std::atan2(p.y, p.x);
  if (std::abs(r - kRim) <= s.rimWidth * 0.5F) {
    if (std::abs(p.x) < 0.06F && p.y > 0.0F) {
      return s.marker;
    }
    // Across the rim: 0 at its inner edge, 1 at its outer.
    const float across = (r - kRim) / s.rimWidth + 0.5F;
    Colour c = (std::abs(std::abs(angle) - kPi * 0.5F) > 0.5F && std::abs(angle) > 0.25F &&
                std::abs(angle) < kPi - 0.25F && p.y > 0.0F)
                   ? s.grip
                   : s.rim;
    if (s.grain) {
      const float ring = std::sin(across * 26.0F + std::sin(angle * 9.0F) * 1.5F);
      c = Colour(glm::vec3(c) * (0.85F + 0.15F * ring), 1.0F);
    }
    // Darker edges make the rim look round.
    const float edge = 1.0F - 0.35F * std::pow(std::abs(across - 0.5F) * 2.0F, 3.0F);
    return Lit(Colour(glm::vec3(c) * edge, 1.0F), p);
  }
  if (r <= s.hubRadius) {
    if (r < s.hubRadius * 0.35F) {
      return Lit(s.marker, p);
    }
    return Lit(s.hub, p);
  }
  if (r < kRim) {
    for (int i = 0; i < s.spokes; ++i) {
      const float a =
          glm::radians(-90.0F + 360.0F * static_cast<float>(i) / static_cast<float>(s.spokes));
      // Two spokes run across, left and right.
      const float turned = s.spokes == 2 ? a + kPi * 0.5F : a;
      const glm::vec2 dir{std::cos(turned), std::sin(turned)};
      const float along = glm::dot(p, dir);
      const float side = std::abs(p.x * dir.y - p.y * dir.x);
      const float width = 0.07F + 0.05F * (1.0F - along / kRim);
      if (along > 0.0F && side < width) {
        return Lit(s.spoke, p);
      }
    }
  }
  return Colour(0.0F);
}

}  // namespace

RgbaImage DrawSteeringWheelSkin(int index, int size) {
  const SkinLook look = SkinAt(index);
  const float half = static_cast<float>(size) * 0.5F;
  return Paint(size, size, 3, [&](float x, float y) {
    return SkinColour(look, {(x - half) / half, (half - y) / half});
  });
}

}  // namespace bv::assets
