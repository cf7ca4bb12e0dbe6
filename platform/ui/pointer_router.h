#pragma once

#include <cstdint>
#include <map>

#include <glm/vec2.hpp>

namespace bv {

class Button;
class Engine;
class GameObject;
class PointerDragHandler;
class Slider;

/// Turns pointers (mouse, fingers) into presses of the UI controls. Each pointer captures
/// the control it went down on until it goes up, so gas and steering can be held at once
/// by two fingers. Positions are screen pixels, origin top-left.
class PointerRouter {
 public:
  /// How far (screen pixels) a pointer pressed on a control inside a scrolling container
  /// travels before the container takes it.
  static constexpr float kDragThresholdPixels = 12.0F;

  explicit PointerRouter(Engine& engine) : engine_(&engine) {}

  void SetScreenSize(glm::vec2 pixels) { screen_ = pixels; }
  glm::vec2 screenSize() const { return screen_; }

  /// True when the pointer landed on a UI graphic (so it is not a touch on the world).
  bool Down(std::int64_t pointer, glm::vec2 screenPoint);
  void Move(std::int64_t pointer, glm::vec2 screenPoint);
  void Up(std::int64_t pointer, glm::vec2 screenPoint);
  /// Lets go of every pointer (window lost focus).
  void CancelAll();

  /// The topmost UI object under the point that takes pointers (an image with raycastTarget,
  /// a text, a button or a slider), or null. Parts clipped away by a RectMask are not hit.
  const GameObject* HitTest(glm::vec2 screenPoint) const;

  std::size_t activePointers() const { return captures_.size(); }

 private:
  struct Capture {
    std::uint64_t buttonId = 0;
    std::uint64_t sliderId = 0;
    /// A component that follows the pointer itself (PointerDragHandler).
    std::uint64_t dragId = 0;
    /// A scrolling container around the pressed control that takes the pointer over once
    /// it travels further than kDragThresholdPixels.
    std::uint64_t scrollId = 0;
    glm::vec2 downPoint{0.0F};
  };
  Button* ButtonById(std::uint64_t id) const;
  Slider* SliderById(std::uint64_t id) const;
  PointerDragHandler* DragById(std::uint64_t id) const;
  void HandOverToScroll(std::int64_t pointer, Capture& capture, glm::vec2 screenPoint);
  void DragSlider(Slider& slider, glm::vec2 screenPoint) const;
  bool Over(const GameObject& object, glm::vec2 screenPoint) const;

  Engine* engine_;
  glm::vec2 screen_{1280.0F, 720.0F};
  std::map<std::int64_t, Capture> captures_;
};

}  // namespace bv
