#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/component.h"

namespace bv {

/// Places the active children of its object in rows of equal cells, from the top left,
/// each row left to right (level tiles, truck choices). The grid is laid out again every
/// frame, so children added, hidden or shown take their place at once.
class GridLayout : public Component {
  BV_COMPONENT(GridLayout)

 public:
  /// Size of each cell, canvas units; children are sized to it.
  glm::vec2 cellSize{100.0F, 100.0F};
  /// Gap between cells (x between columns, y between rows), canvas units.
  glm::vec2 spacing{10.0F, 10.0F};
  /// Margin inside the object's rectangle, canvas units.
  float padding = 0.0F;
  /// Cells per row; 0 fits as many as the width holds (at least one).
  int columns = 0;
  /// Centres the rows across the width instead of starting at the left.
  bool centerRows = true;

  /// Places the children now.
  void Arrange();
  /// The number of columns the current width gives.
  int ColumnCount() const;

  void LateUpdate() override { Arrange(); }
};

}  // namespace bv
