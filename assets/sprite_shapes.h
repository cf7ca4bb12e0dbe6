#pragma once

#include <functional>
#include <initializer_list>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/png_io.h"

namespace bv::assets {

/// Signed distance of a point to a shape in picture units (the shorter side of the picture
/// spans -1..1, y up); negative inside.
using Shape = std::function<float(glm::vec2)>;
/// The colour (straight RGBA 0..1) of a point inside a shape, given the point and its
/// signed distance in picture units; the edge's smoothing is applied on top.
using Shade = std::function<glm::vec4(glm::vec2, float)>;

float Box(glm::vec2 p, glm::vec2 half, float radius);
float Circle(glm::vec2 p, float r);
float Ring(glm::vec2 p, float r, float thickness);
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float thickness);
/// A convex polygon given counter-clockwise; distance is exact enough for edge smoothing.
float Convex(glm::vec2 p, std::initializer_list<glm::vec2> points);
glm::vec2 Rotate(glm::vec2 p, float degrees);

/// White on transparent with a one-pixel smoothed edge (tinted by the image colour).
RgbaImage Draw(int width, int height, const Shape& shape);
/// The same edge, coloured by `shade` (white-based shades stay tintable).
RgbaImage DrawShaded(int width, int height, const Shape& shape, const Shade& shade);

}  // namespace bv::assets
