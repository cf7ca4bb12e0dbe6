/*
 * Tests the element against the focus areas each frame, changes the target scale only when the
 * answer changes, and eases towards it.
 */
#include "route/zoom_in_out.h"

#include "platform/ui/canvas.h"

namespace bv {

void ZoomInOut::Start() {
  rt = gameObject();
  endscale = {kOutScale, kOutScale};
}

bool ZoomInOut::OverlapsFocusArea() const {
  const std::optional<UiPlacement> own = PlaceInCanvas(gameObject());
  if (!own) {
    return false;
  }
  for (GameObject* area : engine().FindAllWithTag(kFocusTag, /*includeInactive=*/false)) {
    // An element that carries the focus tag itself would otherwise overlap its own rectangle and
    // stay large.
    if (area == &gameObject()) {
      continue;
    }
    const std::optional<UiPlacement> other = PlaceInCanvas(*area);
    if (other && other->canvas == own->canvas && Overlaps(own->rect, other->rect)) {
      return true;
    }
  }
  return false;
}

void ZoomInOut::Update() {
  // Entering and leaving a focus area are judged per frame, as a 2-D trigger would report.
  const bool now = OverlapsFocusArea();
  if (now != inFocus_) {
    inFocus_ = now;
    endscale = now ? glm::vec2(kInScale) : glm::vec2(kOutScale);
  }
  GameObject* self = rt.get();
  if (self == nullptr) {
    return;
  }
  glm::vec3& scale = self->local().scale;
  const glm::vec2 s{scale.x, scale.y};
  // Going from 0.8 to 1.0, the first frame adds 0.05 * 0.2 = 0.01; later steps shrink with the
  // gap.
  const glm::vec2 next = s + kEasePerFrame * (endscale - s);
  scale = {next.x, next.y, 0.0F};
}

}  // namespace bv
