#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/component.h"
#include "platform/ui/ui_rect.h"

namespace bv {

/// The layout rectangle of a UI element, in canvas units (the canvas is 1280×720 units at
/// the reference resolution; y points up). The anchors are fractions of the parent's
/// rectangle; the element's scale is its object's local scale, applied about the pivot.
class RectTransform : public Component {
  BV_COMPONENT(RectTransform)

 public:
  /// Lower-left and upper-right anchors, fractions 0..1 of the parent rectangle.
  glm::vec2 anchorMin{0.5F};
  glm::vec2 anchorMax{0.5F};
  /// The point of the element, as fractions of its own size, that sits at the
  /// anchored position and about which it scales and rotates.
  glm::vec2 pivot{0.5F};
  /// Offset of the pivot from the anchor reference point (canvas units).
  glm::vec2 anchoredPosition{0.0F};
  /// Size minus the size of the anchor box (canvas units); with equal anchors, the size.
  glm::vec2 sizeDelta{100.0F, 100.0F};

  /// The element's rectangle before its own scale, in the frame of a parent whose
  /// rectangle is `parent`.
  UiRect LocalRect(const UiRect& parent) const;
  /// The pivot's position in the parent's frame.
  glm::vec2 PivotPoint(const UiRect& parent) const;

  /// Sets anchors, pivot and position in one go (panels are placed this way).
  void Place(glm::vec2 anchorMinValue, glm::vec2 anchorMaxValue, glm::vec2 pivotValue,
             glm::vec2 position) {
    anchorMin = anchorMinValue;
    anchorMax = anchorMaxValue;
    pivot = pivotValue;
    anchoredPosition = position;
  }
};

}  // namespace bv
