/*
 * Climbs from an object to its root and intersects the rectangles of the enabled masks on the way.
 */
#include "platform/ui/rect_mask.h"

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"

namespace bv {

std::optional<UiRect> ClipRectOf(const GameObject& object, glm::vec2 screenPixels) {
  std::optional<UiRect> clip;
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    const auto* mask = o->GetComponent<RectMask>();
    if (mask == nullptr || !mask->enabled()) {
      continue;
    }
    if (auto placed = PlaceInCanvas(*o, screenPixels)) {
      // Masks that do not meet leave a zero-size rectangle, not an empty optional.
      clip = clip ? Intersection(*clip, placed->rect) : placed->rect;
    }
  }
  return clip;
}

}  // namespace bv
