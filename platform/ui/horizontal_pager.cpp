/*
 * Keeps the content's horizontal position in offset_ and moves it by drag, by easing or at once.
 * PointerDown records where a drag starts, PointerMove shifts offset_ with the pointer, and
 * PointerUp picks a page for ShowPage. Update then eases offset_ towards that page, but leaves it
 * alone during a drag. Arrange copies the result to the RectTransforms.
 */
#include "platform/ui/horizontal_pager.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace bv {

int HorizontalPager::PageCount() const {
  int n = 0;
  if (GameObject* c = content.get()) {
    for (const auto& child : c->children()) {
      n += child->activeSelf() ? 1 : 0;
    }
  }
  return n;
}

float HorizontalPager::PageWidth() const {
  if (pageWidth > 0.0F) {
    return pageWidth;
  }
  if (auto placed = PlaceInCanvas(gameObject(), screen_)) {
    return std::max(placed->rect.width() / std::max(placed->scale.x, 1e-6F), 1.0F);
  }
  return 1.0F;
}

float HorizontalPager::CanvasUnitsPerPixel() const {
  if (auto placed = PlaceInCanvas(gameObject(), screen_)) {
    return 1.0F / std::max(placed->canvas->ScaleFactor(screen_) * placed->scale.x, 1e-6F);
  }
  return 1.0F;
}

void HorizontalPager::ShowPage(int page, bool animate) {
  const int last = std::max(PageCount() - 1, 0);
  page = std::clamp(page, 0, last);
  if (!animate) {
    offset_ = -static_cast<float>(page) * PageWidth();
    Arrange();
  }
  // currentPage_ is set before the listeners run, so one that calls ShowPage again starts from the
  // new page.
  if (page != currentPage_) {
    currentPage_ = page;
    changed_.Fire(*this, "page changed", page);
  }
}

bool HorizontalPager::isSettled() const {
  return !dragging_ && std::abs(offset_ + static_cast<float>(currentPage_) * PageWidth()) < 0.5F;
}

bool HorizontalPager::PointerDown(std::int64_t pointer, glm::vec2 screenPoint) {
  if (dragging_ || PageCount() == 0) {
    return false;
  }
  dragging_ = true;
  pointer_ = pointer;
  dragStartX_ = screenPoint.x;
  dragStartOffset_ = offset_;
  return true;
}

void HorizontalPager::PointerMove(std::int64_t pointer, glm::vec2 screenPoint) {
  if (!dragging_ || pointer != pointer_) {
    return;
  }
  const float w = PageWidth();
  // A quarter page of give past either end shows there is nothing more.
  const float lo = -static_cast<float>(std::max(PageCount() - 1, 0)) * w - 0.25F * w;
  // With three pages of 400 units, offset_ stays between -900 and 100.
  const float hi = 0.25F * w;
  offset_ =
      std::clamp(dragStartOffset_ + (screenPoint.x - dragStartX_) * CanvasUnitsPerPixel(), lo, hi);
  Arrange();
}

void HorizontalPager::PointerUp(std::int64_t pointer) {
  if (!dragging_ || pointer != pointer_) {
    return;
  }
  dragging_ = false;
  const float w = PageWidth();
  const int start = static_cast<int>(std::lround(-dragStartOffset_ / w));
  int page = static_cast<int>(std::lround(-offset_ / w));
  const float moved = offset_ - dragStartOffset_;
  // A short swipe that rounds back to its start page still turns if it passed the flick distance:
  // at width 400 and fraction 0.2, going from 0 to -100 rounds to page 0, but 100 > 80 gives page
  // 1. ShowPage clamps the result at the ends.
  if (page == start && std::abs(moved) > flickFraction * w) {
    page += moved < 0.0F ? 1 : -1;
  }
  ShowPage(page);
}

void HorizontalPager::OnDisable() {
  if (dragging_) {
    dragging_ = false;
    ShowPage(currentPage_, false);
  }
}

void HorizontalPager::Update() {
  if (dragging_) {
    return;
  }
  const float target = -static_cast<float>(currentPage_) * PageWidth();
  // The exponential makes settling independent of frame rate: two half-length frames leave the
  // same remainder as one full frame.
  const float k = 1.0F - std::exp(-settleRate * static_cast<float>(engine().time().realDelta));
  offset_ += (target - offset_) * k;
  if (std::abs(target - offset_) < 0.5F) {
    offset_ = target;
  }
}

void HorizontalPager::Arrange() {
  GameObject* c = content.get();
  if (c == nullptr) {
    return;
  }
  const float w = PageWidth();
  if (auto* rect = c->GetComponent<RectTransform>()) {
    rect->anchoredPosition.x = offset_;
  }
  int i = 0;
  for (const auto& child : c->children()) {
    if (!child->activeSelf()) {
      continue;
    }
    if (auto* rect = child->GetComponent<RectTransform>()) {
      rect->anchoredPosition.x = static_cast<float>(i) * w;
    }
    // Hidden children take no slot, which matches PageCount; an active child without a
    // RectTransform still takes one.
    ++i;
  }
}

}  // namespace bv
