/*
 * Follows each pointer by id from press to release and remembers in captures_ what it went down
 * on. Down finds the topmost element and climbs to the nearest control, Move feeds the captured
 * slider or drag handler, and Up or CancelAll ends the capture. A press on a button inside a
 * scrolling container can pass to that container once the pointer travels far enough. Captures
 * hold component ids, looked up again at each use, and a lookup that yields null is skipped.
 */
#include "platform/ui/pointer_router.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_drag_handler.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_traversal.h"

namespace bv {
namespace {

// The first enabled drag handler on the object, with its component id.
std::pair<PointerDragHandler*, std::uint64_t> DragHandlerOn(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (auto* d = dynamic_cast<PointerDragHandler*>(c.get());
        d != nullptr && c->isActiveAndEnabled()) {
      return {d, c->id()};
    }
  }
  return {nullptr, 0};
}

// The nearest scrolling container above a pressed control.
std::uint64_t ScrollAbove(const GameObject* o) {
  // The search includes the object passed in, so Down passes the button's parent. The result 0
  // means there is no container.
  for (; o != nullptr; o = o->parent()) {
    auto [drag, id] = DragHandlerOn(*o);
    if (drag != nullptr && drag->TakesDragsFromChildren()) {
      return id;
    }
  }
  return 0;
}

}  // namespace

bool PointerRouter::Over(const GameObject& object, glm::vec2 screenPoint) const {
  auto placed = PlaceInCanvas(object, screen_);
  if (!placed) {
    return false;
  }
  return placed->rect.Contains(ScreenToCanvas(*placed->canvas, screenPoint, screen_));
}

const GameObject* PointerRouter::HitTest(glm::vec2 screenPoint) const {
  const GameObject* top = nullptr;
  // Later visits are drawn on top, so each match replaces the one before and the last one wins. A
  // Button or Slider takes presses even without an image.
  VisitUiInDrawOrder(*engine_, [&](const GameObject& o, const Canvas&) {
    if (o.GetComponent<RectTransform>() == nullptr) {
      return;
    }
    const auto* image = o.GetComponent<Image>();
    const bool takes = (image != nullptr && image->enabled() && image->raycastTarget) ||
                       o.GetComponent<Button>() != nullptr || o.GetComponent<Slider>() != nullptr;
    if (takes && Over(o, screenPoint)) {
      // An element outside its mask's rectangle cannot be hit, even where its own rectangle
      // reaches. The placement has a value here because Over has just placed the same object on
      // the same screen.
      const auto clip = ClipRectOf(o, screen_);
      if (!clip || clip->Contains(
                       ScreenToCanvas(*PlaceInCanvas(o, screen_)->canvas, screenPoint, screen_))) {
        top = &o;
      }
    }
  });
  return top;
}

// An id of 0 marks an empty slot in the capture; a component of another type also gives null.
Button* PointerRouter::ButtonById(std::uint64_t id) const {
  return id == 0 ? nullptr : dynamic_cast<Button*>(engine_->ComponentById(id));
}
Slider* PointerRouter::SliderById(std::uint64_t id) const {
  return id == 0 ? nullptr : dynamic_cast<Slider*>(engine_->ComponentById(id));
}
PointerDragHandler* PointerRouter::DragById(std::uint64_t id) const {
  return id == 0 ? nullptr : dynamic_cast<PointerDragHandler*>(engine_->ComponentById(id));
}

void PointerRouter::DragSlider(Slider& slider, glm::vec2 screenPoint) const {
  if (!slider.interactable || !slider.gameObject().activeInHierarchy()) {
    return;
  }
  auto placed = PlaceInCanvas(slider.gameObject(), screen_);
  if (!placed) {
    return;
  }
  const glm::vec2 p = ScreenToCanvas(*placed->canvas, screenPoint, screen_);
  const UiRect& r = placed->rect;
  // The fraction runs along the slider's direction: on a slider from x 100 to 300, a pointer at
  // 150 gives 0.25 left to right and 0.75 right to left. Past the ends it drops below 0 or exceeds
  // 1 and is passed on like that.
  float f = 0.0F;
  switch (slider.direction) {
    case Slider::Direction::LeftToRight:
      f = (p.x - r.min.x) / std::max(r.width(), 1e-3F);
      break;
    case Slider::Direction::RightToLeft:
      f = (r.max.x - p.x) / std::max(r.width(), 1e-3F);
      break;
    case Slider::Direction::BottomToTop:
      f = (p.y - r.min.y) / std::max(r.height(), 1e-3F);
      break;
    case Slider::Direction::TopToBottom:
      f = (r.max.y - p.y) / std::max(r.height(), 1e-3F);
      break;
  }
  slider.SetNormalizedValue(f);
}

bool PointerRouter::Down(std::int64_t pointer, glm::vec2 screenPoint) {
  // A second press with the same id first ends the earlier one, so its button or drag handler gets
  // its release.
  if (captures_.count(pointer) != 0) {
    Up(pointer, screenPoint);
  }
  const GameObject* hit = HitTest(screenPoint);
  if (hit == nullptr) {
    return false;
  }
  Capture capture;
  capture.downPoint = screenPoint;
  // The control is the hit object or the nearest parent that carries one (a button's label
  // or icon sits in a child).
  for (const GameObject* o = hit; o != nullptr; o = o->parent()) {
    // On one object a drag handler goes before a slider, and a slider before a button. The climb
    // stops at the first control found, even if it refuses the pointer, so a parent control does
    // not get the press instead.
    if (auto [drag, dragId] = DragHandlerOn(*o); drag != nullptr) {
      drag->SetScreenSize(screen_);
      if (drag->PointerDown(pointer, screenPoint)) {
        capture.dragId = dragId;
      }
      break;
    }
    if (auto* slider = o->GetComponent<Slider>()) {
      capture.sliderId = slider->id();
      DragSlider(*slider, screenPoint);
      break;
    }
    if (auto* button = o->GetComponent<Button>()) {
      if (button->PointerDown()) {
        capture.buttonId = button->id();
      }
      // Recorded even when the button refused the press, so a swipe can start on a button that is
      // not interactable. Sliders record no container and keep their drag.
      capture.scrollId = ScrollAbove(o->parent());
      break;
    }
  }
  captures_[pointer] = capture;
  return true;
}

void PointerRouter::Move(std::int64_t pointer, glm::vec2 screenPoint) {
  auto it = captures_.find(pointer);
  if (it == captures_.end()) {
    return;
  }
  Capture& capture = it->second;
  if (capture.scrollId != 0 &&
      glm::length(screenPoint - capture.downPoint) > kDragThresholdPixels) {
    HandOverToScroll(pointer, capture, screenPoint);
  }
  // The ids are read after the hand-over, which may have just changed them.
  if (Slider* slider = SliderById(it->second.sliderId)) {
    DragSlider(*slider, screenPoint);
  }
  if (PointerDragHandler* drag = DragById(it->second.dragId)) {
    drag->PointerMove(pointer, screenPoint);
  }
}

void PointerRouter::HandOverToScroll(std::int64_t pointer, Capture& capture,
                                     glm::vec2 screenPoint) {
  const std::uint64_t scrollId = capture.scrollId;
  // Cleared first, so the hand-over is tried once per press, even if the container refuses.
  capture.scrollId = 0;
  PointerDragHandler* scroll = DragById(scrollId);
  if (scroll == nullptr) {
    return;
  }
  if (Button* button = ButtonById(capture.buttonId)) {
    // Passing false releases the button without a click.
    button->PointerUp(false);
  }
  capture.buttonId = 0;
  capture.sliderId = 0;
  scroll->SetScreenSize(screen_);
  // The container starts from the original press point and then moves to the current one, so the
  // distance travelled before the hand-over is not lost.
  if (scroll->PointerDown(pointer, capture.downPoint)) {
    capture.dragId = scrollId;
    scroll->PointerMove(pointer, screenPoint);
  }
}

void PointerRouter::Up(std::int64_t pointer, glm::vec2 screenPoint) {
  auto it = captures_.find(pointer);
  if (it == captures_.end()) {
    return;
  }
  // Copied and erased before any listener runs, since a listener may call back into the router and
  // change captures_.
  const Capture capture = it->second;
  captures_.erase(it);
  if (Button* button = ButtonById(capture.buttonId)) {
    button->PointerUp(Over(button->gameObject(), screenPoint));
  }
  if (PointerDragHandler* drag = DragById(capture.dragId)) {
    drag->PointerUp(pointer);
  }
}

void PointerRouter::CancelAll() {
  // The loop runs over a copy for the same reason as in Up. Buttons are released without a click,
  // while drag handlers get an ordinary PointerUp, on which a pager still settles on a page.
  const auto captures = captures_;
  captures_.clear();
  for (const auto& [pointer, capture] : captures) {
    if (Button* button = ButtonById(capture.buttonId)) {
      button->PointerUp(false);
    }
    if (PointerDragHandler* drag = DragById(capture.dragId)) {
      drag->PointerUp(pointer);
    }
  }
}

}  // namespace bv
