#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace bv {

/// A polyline that traffic drives along in the order of its points (world metres).
class Lane {
 public:
  Lane() = default;
  Lane(std::vector<glm::vec3> points, bool closed);

  float length() const { return length_; }
  bool closed() const { return closed_; }
  bool empty() const { return points_.size() < 2; }
  const std::vector<glm::vec3>& points() const { return points_; }

  /// Distance along the lane, wrapped on a closed lane and clamped on an open one.
  float Wrap(float s) const;
  glm::vec3 PointAt(float s) const;
  /// Unit direction of travel at `s` (horizontal).
  glm::vec3 DirectionAt(float s) const;
  /// The distance along the lane of the point nearest `p`, searched near `hint`
  /// (a vehicle moves little between two steps) or over the whole lane when `hint` < 0.
  float Project(const glm::vec3& p, float hint = -1.0F) const;
  /// Largest heading change (radians) within the next `ahead` metres.
  float TurnAhead(float s, float ahead) const;

 private:
  int SegmentAt(float s) const;
  std::vector<glm::vec3> points_;
  std::vector<float> cumulative_;
  float length_ = 0.0F;
  bool closed_ = false;
};

/// The centreline moved sideways by `offset` metres (positive to the right of travel).
std::vector<glm::vec3> OffsetPolyline(const std::vector<glm::vec3>& points, bool closed,
                                      float offset);

}  // namespace bv
