/*
 * Turns a colour function into an 8-bit RGBA picture by supersampling. Paint starts from a zeroed
 * buffer, evaluates the function at the centres of a grid inside each pixel and hands the average
 * to Put, which converts it to bytes.
 */
#include "assets/picture_painting.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <glm/vec3.hpp>

namespace bv::assets::picture {

namespace {

void Put(RgbaImage& image, int x, int y, const Colour& c) {
  std::uint8_t* px = image.At(x, y);
  for (int k = 0; k < 4; ++k) {
    // Clamping comes before the cast, so an overshoot cannot wrap around; 0.5 becomes 127.5 and
    // rounds to 128.
    px[k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0F, 1.0F) * 255.0F));
  }
}

RgbaImage Blank(int width, int height) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U, 0);
  return image;
}

}  // namespace

RgbaImage Paint(int width, int height, int samples,
                const std::function<Colour(float x, float y)>& at) {
  RgbaImage image = Blank(width, height);
  const float step = 1.0F / static_cast<float>(samples);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      glm::vec3 rgb{0.0F};
      float alpha = 0.0F;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const Colour c = at(static_cast<float>(x) + (static_cast<float>(sx) + 0.5F) * step,
                              static_cast<float>(y) + (static_cast<float>(sy) + 0.5F) * step);
          rgb += glm::vec3(c) * c.a;
          alpha += c.a;
        }
      }
      const float n = static_cast<float>(samples * samples);
      // Dividing by the summed alpha undoes the weighting: one opaque red sample among four gives
      // full red at alpha 0.25. The check avoids 0 / 0.
      Put(image, x, y, alpha > 0.0F ? Colour(rgb / alpha, alpha / n) : Colour(0.0F));
    }
  }
  return image;
}

}  // namespace bv::assets::picture
