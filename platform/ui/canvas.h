#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "platform/engine/component.h"
#include "platform/ui/ui_rect.h"

namespace bv {

class GameObject;

/// The root of a UI tree. Its rectangle is the whole screen, measured in canvas units that
/// are scaled from a reference resolution so a layout made for 1280×720 fits any screen.
class Canvas : public Component {
  BV_COMPONENT(Canvas)

 public:
  /// Canvases are drawn in ascending order; a higher one is on top and takes pointers first.
  int sortOrder = 0;
  /// The screen size (pixels) for which the layout was made.
  glm::vec2 referenceResolution{1280.0F, 720.0F};
  /// 0 keeps the reference width, 1 the reference height, between blends them
  /// logarithmically (as phones of other aspects need).
  float matchWidthOrHeight = 0.5F;

  /// Screen pixels per canvas unit on a screen of `screenPixels`.
  float ScaleFactor(glm::vec2 screenPixels) const;
  /// The canvas rectangle (canvas units, origin bottom-left) on that screen.
  UiRect Rect(glm::vec2 screenPixels) const;
};

/// Where a UI element lands: its rectangle in canvas units (after the scales of it and its
/// parents) and the canvas it belongs to.
struct UiPlacement {
  const Canvas* canvas = nullptr;
  UiRect rect;
  /// The element's total scale relative to the canvas (product of the local scales).
  glm::vec2 scale{1.0F};
  /// The pivot in canvas units.
  glm::vec2 pivot{0.0F};
};

/// Places `object` on its canvas for a screen of `screenPixels`. Objects between the element
/// and the canvas without a RectTransform pass their parent's rectangle through; an object
/// without a RectTransform of its own takes its parent's rectangle. Empty when no Canvas is
/// among the object and its parents. Rotation is not part of the rectangle.
std::optional<UiPlacement> PlaceInCanvas(const GameObject& object,
                                         glm::vec2 screenPixels = {1280.0F, 720.0F});

/// Canvas units to screen pixels (origin top-left, y down) and back.
glm::vec2 CanvasToScreen(const Canvas& canvas, glm::vec2 canvasPoint, glm::vec2 screenPixels);
glm::vec2 ScreenToCanvas(const Canvas& canvas, glm::vec2 screenPoint, glm::vec2 screenPixels);

}  // namespace bv
