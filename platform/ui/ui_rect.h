#pragma once

#include <algorithm>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace bv {

/// An axis-aligned rectangle in canvas units (origin bottom-left, y up).
struct UiRect {
  glm::vec2 min{0.0F};
  glm::vec2 max{0.0F};

  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5F; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  /// Edges count as inside.
  bool Contains(const glm::vec2& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

/// The common part of two rectangles; empty (zero size at `a.min`) when they do not meet.
inline UiRect Intersection(const UiRect& a, const UiRect& b) {
  UiRect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
  if (r.max.x < r.min.x || r.max.y < r.min.y) {
    return UiRect{a.min, a.min};
  }
  return r;
}

/// Area (canvas units squared) that two rectangles share; 0 when they only touch.
inline float OverlapArea(const UiRect& a, const UiRect& b) {
  const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
  const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
  return (w > 0.0F && h > 0.0F) ? w * h : 0.0F;
}

/// True when the rectangles share a positive area.
inline bool Overlaps(const UiRect& a, const UiRect& b) {
  return OverlapArea(a, b) > 0.0F;
}

}  // namespace bv
