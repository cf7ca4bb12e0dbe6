#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/engine/component.h"
#include "platform/ui/pointer_drag_handler.h"

namespace bv {

/// The on-screen steering wheel: a UI element the player turns with one finger. The UI
/// passes its pointer events here (screen pixels); the wheel's angle goes to the vehicle
/// registry's on-screen input and turns the element's picture. Released, it springs back
/// to the centre.
class SteeringWheelControl : public Component, public PointerDragHandler {
  BV_COMPONENT(SteeringWheelControl)

 public:
  /// Full lock each way (degrees) and how fast it returns when let go (degrees/s).
  float maxAngle = 270.0F;
  float returnSpeed = 540.0F;

  /// Centres the wheel and finds where it sits on the screen.
  void Initialise();
  /// The wheel's rectangle moved (the controls were placed on another side).
  void RectMoved();

  /// A pointer went down; true when it landed on the wheel (then the wheel follows it).
  bool PointerDown(std::int64_t pointer, glm::vec2 screenPoint) override;
  void PointerMove(std::int64_t pointer, glm::vec2 screenPoint) override;
  void PointerUp(std::int64_t pointer) override;

  /// Degrees, negative to the left.
  float angle() const { return angle_; }
  bool held() const { return held_; }
  /// The wheel's centre and radius in screen pixels.
  glm::vec2 screenCenter() const { return center_; }
  float screenRadius() const { return radius_; }
  /// The screen the UI is laid out for (pixels).
  glm::vec2 screenSize{1280.0F, 720.0F};

  void Update() override;

 private:
  void Publish();

  glm::vec2 center_{0.0F};
  float radius_ = 0.0F;
  float angle_ = 0.0F;
  float lastPointerAngle_ = 0.0F;
  bool held_ = false;
  std::int64_t pointer_ = 0;
  bool initialised_ = false;
};

}  // namespace bv
