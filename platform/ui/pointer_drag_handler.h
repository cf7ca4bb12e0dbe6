#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace bv {

/// A UI component that follows a pointer by itself (an on-screen steering wheel). The
/// pointer router hands it a pointer that goes down on its object, then that pointer's moves
/// until it goes up. Screen pixels, origin top-left.
class PointerDragHandler {
 public:
  virtual ~PointerDragHandler() = default;
  /// True when it takes the pointer.
  virtual bool PointerDown(std::int64_t pointer, glm::vec2 screenPoint) = 0;
  virtual void PointerMove(std::int64_t pointer, glm::vec2 screenPoint) = 0;
  virtual void PointerUp(std::int64_t pointer) = 0;
  /// True for scrolling containers: a pointer that went down on a control inside and then
  /// travels is handed over here (the control is let go without a click).
  virtual bool TakesDragsFromChildren() const { return false; }
  /// The screen the pointers are measured on, told before each PointerDown.
  virtual void SetScreenSize(glm::vec2 /*pixels*/) {}
};

}  // namespace bv
