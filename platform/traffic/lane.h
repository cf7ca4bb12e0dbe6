#pragma once

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/traffic/traffic_types.h"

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

  /// Where the lane runs through junction boxes (replaces any marked before). A box starts
  /// before its edge where the lane already turns there (a wide corner through the box), so
  /// that a vehicle waiting at its mouth stands straight in its lane.
  void MarkJunctions(const std::vector<TrafficJunction>& junctions);
  /// A stretch of the lane inside a junction box, in metres from a point of the lane:
  /// `enter` is negative once the point is inside.
  struct Box {
    float enter = 0.0F;
    float exit = 0.0F;
  };
  /// The first box that the lane from `s` has not left yet and enters within `ahead` metres.
  std::optional<Box> JunctionAhead(float s, float ahead) const;

 private:
  int SegmentAt(float s) const;
  void TakeInTurnsBeforeBoxes();
  std::vector<glm::vec3> points_;
  std::vector<float> cumulative_;
  float length_ = 0.0F;
  bool closed_ = false;
  // Along the lane, in order; on a closed lane a box across its start ends past length_.
  std::vector<Box> boxes_;
};

/// The centreline moved sideways by `offset` metres (positive to the right of travel).
std::vector<glm::vec3> OffsetPolyline(const std::vector<glm::vec3>& points, bool closed,
                                      float offset);

}  // namespace bv
