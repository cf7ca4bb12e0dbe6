/*
 * Lays out the active children that have a RectTransform as a grid, row by row in child order.
 * Arrange asks ColumnCount for the row length, gathers the cells, then turns each index into a
 * column and a row. Widths are divided by the object's scale, because the children are positioned
 * in its frame before scaling.
 */
#include "platform/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace bv {
namespace {

float OwnWidth(const GameObject& o) {
  if (auto placed = PlaceInCanvas(o)) {
    return placed->rect.width() / std::max(placed->scale.x, 1e-6F);
  }
  const auto* rect = o.GetComponent<RectTransform>();
  return rect != nullptr ? rect->sizeDelta.x : 0.0F;
}

}  // namespace

int GridLayout::ColumnCount() const {
  if (columns > 0) {
    return columns;
  }
  // The last cell needs no gap, so one spacing is added: width 320, no padding, cells of 100 and
  // gaps of 10 give 330 / 110 = 3 columns.
  const float free = OwnWidth(gameObject()) - 2.0F * padding + spacing.x;
  const float step = std::max(cellSize.x + spacing.x, 1e-3F);
  return std::max(1, static_cast<int>(std::floor(free / step)));
}

void GridLayout::Arrange() {
  const int cols = ColumnCount();
  std::vector<RectTransform*> cells;
  for (const auto& child : gameObject().children()) {
    auto* rect = child->GetComponent<RectTransform>();
    if (rect != nullptr && child->activeSelf()) {
      cells.push_back(rect);
    }
  }
  // Fewer cells than columns are centred by their own width.
  const int used = std::min(cols, static_cast<int>(cells.size()));
  const float rowWidth =
      static_cast<float>(used) * cellSize.x + static_cast<float>(std::max(used - 1, 0)) * spacing.x;
  const float left = centerRows ? 0.5F * (OwnWidth(gameObject()) - rowWidth) : padding;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int col = static_cast<int>(i) % cols;
    const int row = static_cast<int>(i) / cols;
    RectTransform& r = *cells[i];
    r.Place({0.0F, 1.0F}, {0.0F, 1.0F}, {0.5F, 0.5F},
            {left + static_cast<float>(col) * (cellSize.x + spacing.x) + 0.5F * cellSize.x,
             -(padding + static_cast<float>(row) * (cellSize.y + spacing.y) + 0.5F * cellSize.y)});
    r.sizeDelta = cellSize;
  }
}

}  // namespace bv
