#pragma once

#include <glm/ext/vector_int2.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/png_io.h"

namespace bv::assets {

/// Flag designs drawn here, by index: India, Pakistan, Bangladesh, Turkey, Indonesia, Brazil,
/// United States, United Kingdom, Germany, France, Italy, Russia, Japan, Sweden, Nigeria,
/// Ukraine.
inline constexpr int kFlagDesignCount = 16;
/// Steering-wheel skin designs by index: Sport, Classic, Rally, Chrome, Wood, Standard.
inline constexpr int kSteeringWheelDesignCount = 6;

/// How flags are laid out in the cloth atlas, pixels: cells of `cell`, left to right and
/// top to bottom, each with the flag of `flag` size centred in it.
struct FlagAtlasLayout {
  int columns = 4;
  int rows = 4;
  glm::ivec2 cell{192, 128};
  glm::ivec2 flag{168, 112};
  int count = kFlagDesignCount;
};

/// The colour of flag `index` at `uv` (0..1, u from the pole, v down); magenta outside the
/// designs so a missing flag shows.
glm::vec4 FlagColourAt(int index, glm::vec2 uv);

/// The whole cloth atlas, every flag in its cell with a margin of its own edge colours (so
/// filtering at a distance never bleeds a neighbour in); cells past `count` are white.
RgbaImage DrawFlagAtlas(const FlagAtlasLayout& layout);
/// One flag as a list picture of `width` x `height` pixels with a thin dark border.
RgbaImage DrawFlagPicture(int index, int width, int height);
/// Steering-wheel skin `index` (0..5), square, transparent around the wheel.
RgbaImage DrawSteeringWheelSkin(int index, int size);

}  // namespace bv::assets
