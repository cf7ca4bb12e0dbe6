#pragma once

#include <functional>

#include <glm/vec4.hpp>

#include "platform/render/png_io.h"

// Painting the game's small pictures (flags, steering-wheel skins) from a colour function.
namespace bv::assets::picture {

/// RGBA 0..1.
using Colour = glm::vec4;

inline constexpr float kPi = 3.14159265F;

/// An opaque colour from 0..255 channels.
inline Colour Rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0F, static_cast<float>(g) / 255.0F,
          static_cast<float>(b) / 255.0F, 1.0F};
}

/// A `width` x `height` picture whose every pixel averages `samples` x `samples` points of
/// `at` (pixel coordinates, y down), each colour weighted by its alpha.
RgbaImage Paint(int width, int height, int samples,
                const std::function<Colour(float x, float y)>& at);

}  // namespace bv::assets::picture
