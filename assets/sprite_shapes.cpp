/*
 * Draws small pictures from signed distance functions. A caller combines the primitives into one
 * Shape; DrawShaded evaluates it at each pixel centre, turns the distance into edge coverage and
 * multiplies that into the shade's alpha. Draw is the same path with constant white.
 */
#include "assets/sprite_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace bv::assets {

float Box(glm::vec2 p, glm::vec2 half, float radius) {
  // `half` includes the rounding: the box shrinks by `radius` and the result grows back by it, so
  // `radius` should not exceed either half side.
  const glm::vec2 q = glm::abs(p) - half + glm::vec2(radius);
  return glm::length(glm::max(q, glm::vec2(0.0F))) + std::min(std::max(q.x, q.y), 0.0F) - radius;
}

float Circle(glm::vec2 p, float r) {
  return glm::length(p) - r;
}

float Ring(glm::vec2 p, float r, float thickness) {
  return std::abs(glm::length(p) - r) - thickness * 0.5F;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float thickness) {
  const glm::vec2 pa = p - a;
  const glm::vec2 ba = b - a;
  // Clamping to the ends gives round caps. `a` and `b` must differ, or this divides zero by zero.
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0F, 1.0F);
  return glm::length(pa - ba * h) - thickness * 0.5F;
}

float Convex(glm::vec2 p, std::initializer_list<glm::vec2> points) {
  float d = -1e9F;
  // Starting from the last point closes the polygon. The largest distance to any edge line wins,
  // so clockwise points would turn the normals inwards.
  const glm::vec2* prev = points.end() - 1;
  for (const glm::vec2& v : points) {
    const glm::vec2 edge = glm::normalize(v - *prev);
    const glm::vec2 normal{edge.y, -edge.x};
    d = std::max(d, glm::dot(p - *prev, normal));
    prev = &v;
  }
  return d;
}

glm::vec2 Rotate(glm::vec2 p, float degrees) {
  const float a = glm::radians(degrees);
  return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}

RgbaImage DrawShaded(int width, int height, const Shape& shape, const Shade& shade) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  const float unit = 0.5F * static_cast<float>(std::min(width, height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // y up, as the canvas.
      const glm::vec2 p{(static_cast<float>(x) + 0.5F - 0.5F * static_cast<float>(width)) / unit,
                        (0.5F * static_cast<float>(height) - static_cast<float>(y) - 0.5F) / unit};
      const float d = shape(p);
      // `unit` converts to pixels: the edge itself gets 0.5, and half a pixel inside gives full
      // coverage.
      const float coverage = std::clamp(0.5F - d * unit, 0.0F, 1.0F);
      // Transparent pixels keep the edge's colour, so filtering leaves no dark fringe.
      const glm::vec4 c = glm::clamp(shade(p, d), glm::vec4(0.0F), glm::vec4(1.0F));
      std::uint8_t* px = image.At(x, y);
      for (int i = 0; i < 3; ++i) {
        px[i] = static_cast<std::uint8_t>(std::lround(c[i] * 255.0F));
      }
      px[3] = static_cast<std::uint8_t>(std::lround(c.a * coverage * 255.0F));
    }
  }
  return image;
}

RgbaImage Draw(int width, int height, const Shape& shape) {
  return DrawShaded(width, height, shape, [](glm::vec2, float) { return glm::vec4(1.0F); });
}

}  // namespace bv::assets
