#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/ui/listeners.h"
#include "platform/ui/pointer_drag_handler.h"

namespace bv {

/// Pages side by side that the player swipes through one at a time (level cards, offers).
/// Put it on the visible window (with a RectMask and an image that takes pointers); the
/// active children of `content` are the pages, placed `pageWidth` apart from the first.
/// A drag moves them with the finger, also when it starts on a button of a page; on release
/// the nearest page settles in the window, or the next one when the swipe went further
/// than `flickFraction` of a page.
class HorizontalPager : public Component, public PointerDragHandler {
  BV_COMPONENT(HorizontalPager)

 public:
  ObjectRef content;
  /// Distance between pages, canvas units; 0 takes the window's width.
  float pageWidth = 0.0F;
  /// Part of a page a swipe must travel to turn to the neighbour.
  float flickFraction = 0.2F;
  /// How fast the pages settle: the remaining distance shrinks by this factor per second.
  float settleRate = 14.0F;

  int currentPage() const { return currentPage_; }
  int PageCount() const;
  /// Turns to `page` (clamped to the pages there are); animated, or at once. Listeners hear
  /// a change of page only.
  void ShowPage(int page, bool animate = true);
  void Next() { ShowPage(currentPage_ + 1); }
  void Previous() { ShowPage(currentPage_ - 1); }
  void AddPageChangedListener(std::function<void(int)> fn) { changed_.Add(std::move(fn)); }
  /// The content's offset now, canvas units (0 shows the first page; -pageWidth the second).
  float offset() const { return offset_; }
  bool isSettled() const;

  bool PointerDown(std::int64_t pointer, glm::vec2 screenPoint) override;
  void PointerMove(std::int64_t pointer, glm::vec2 screenPoint) override;
  void PointerUp(std::int64_t pointer) override;
  bool TakesDragsFromChildren() const override { return true; }
  void SetScreenSize(glm::vec2 pixels) override { screen_ = pixels; }

  void Update() override;
  void LateUpdate() override { Arrange(); }
  void OnDisable() override;

 private:
  float PageWidth() const;
  float CanvasUnitsPerPixel() const;
  void Arrange();

  int currentPage_ = 0;
  float offset_ = 0.0F;
  bool dragging_ = false;
  std::int64_t pointer_ = 0;
  float dragStartX_ = 0.0F;
  float dragStartOffset_ = 0.0F;
  glm::vec2 screen_{1280.0F, 720.0F};
  ListenerList<int> changed_;
};

}  // namespace bv
