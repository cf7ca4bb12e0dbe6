/*
 * Converts one finger's motion around the wheel's centre into a clamped angle, which turns the
 * picture and goes to the registry's on-screen input. Initialise must run before a pointer is
 * accepted, because it measures the centre and radius that the hit test uses. Once the finger
 * lifts, Update winds the angle back to zero.
 */
#include "platform/vehicle/steering_wheel_control.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/vehicle/vehicle_registry.h"

namespace bv {

namespace {

constexpr float kRadToDeg = 57.2957795F;

/// Screen angle of a point around a centre, degrees clockwise from straight up (screen
/// y points down).
float ScreenAngle(glm::vec2 center, glm::vec2 p) {
  // The arguments are swapped from the usual order so that up is 0 and clockwise is positive: a
  // point straight to the right gives 90.
  return std::atan2(p.x - center.x, center.y - p.y) * kRadToDeg;
}

}  // namespace

void SteeringWheelControl::Initialise() {
  angle_ = 0.0F;
  held_ = false;
  initialised_ = true;
  RectMoved();
  Publish();
}

void SteeringWheelControl::RectMoved() {
  const auto placement = PlaceInCanvas(gameObject(), screenSize);
  if (!placement || placement->canvas == nullptr) {
    LogWarning("vehicle", "steering wheel '" + gameObject().name() + "' is not on a canvas");
    return;
  }
  const glm::vec2 lo = CanvasToScreen(*placement->canvas, placement->rect.min, screenSize);
  const glm::vec2 hi = CanvasToScreen(*placement->canvas, placement->rect.max, screenSize);
  center_ = (lo + hi) * 0.5F;
  radius_ = std::min(std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)) * 0.5F;
}

bool SteeringWheelControl::PointerDown(std::int64_t pointer, glm::vec2 p) {
  if (held_ || !initialised_ || !std::isfinite(p.x) || !std::isfinite(p.y)) {
    return false;
  }
  if (glm::length(p - center_) > radius_) {
    return false;
  }
  held_ = true;
  pointer_ = pointer;
  // Only the starting angle is noted, so the wheel doesn't jump to the finger; later moves add
  // their differences.
  lastPointerAngle_ = ScreenAngle(center_, p);
  return true;
}

void SteeringWheelControl::PointerMove(std::int64_t pointer, glm::vec2 p) {
  if (!held_ || pointer != pointer_ || !std::isfinite(p.x) || !std::isfinite(p.y)) {
    return;
  }
  if (glm::length(p - center_) < radius_ * 0.1F) {
    return;  // too near the hub to tell which way it turns
  }
  const float a = ScreenAngle(center_, p);
  // Crossing the bottom flips the sign: from 170 to -170 the plain difference is -340, the
  // remainder the true 20.
  const float delta = std::remainder(a - lastPointerAngle_, 360.0F);
  lastPointerAngle_ = a;
  angle_ = std::clamp(angle_ + delta, -maxAngle, maxAngle);
  Publish();
}

void SteeringWheelControl::PointerUp(std::int64_t pointer) {
  if (held_ && pointer == pointer_) {
    held_ = false;
  }
}

void SteeringWheelControl::Update() {
  if (held_ || angle_ == 0.0F) {
    return;
  }
  const float step = returnSpeed * static_cast<float>(engine().time().realDelta);
  // Stopping exactly at 0 keeps the wheel from swinging past the centre and lets the test above
  // end the updates. From 270 degrees at 540 per second this takes half a second.
  angle_ = angle_ > 0.0F ? std::max(0.0F, angle_ - step) : std::min(0.0F, angle_ + step);
  Publish();
}

void SteeringWheelControl::Publish() {
  // The picture turns clockwise for a right turn (UI rotation is counter-clockwise).
  gameObject().local().rotation = QuatFromEulerDegrees({0.0F, 0.0F, -angle_});
  if (auto* registry = engine().GetService<VehicleRegistry>()) {
    registry->onScreen().wheelAngle = angle_;
  }
}

}  // namespace bv
