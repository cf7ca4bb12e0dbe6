/*
 * Turns the drawn pose of a target into this object's own world pose, once per late update, in one
 * of four ways picked by the mode. The setters only store checked values, which take effect at the
 * next placement. Changing the target, stepping to the next mode or snapping clears a shared flag,
 * and the next third-person placement then jumps to its heading instead of gliding there. While
 * enabled, the camera also holds the registry's active camera slot unless another one takes it
 * over.
 */
#include "platform/vehicle/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/vehicle/vehicle_registry.h"

namespace bv {

namespace {

constexpr float kRadToDeg = 57.2957795F;

bool Accept(float v, const char* what) {
  if (!std::isfinite(v)) {
    LogWarning("vehicle", std::string("non-finite camera ") + what + " refused");
    return false;
  }
  return true;
}

/// Rotation whose forward (+Z) points along `dir`.
glm::quat Facing(const glm::vec3& dir) {
  const float len = glm::length(dir);
  // Written as a negated comparison so that a NaN length also ends in the identity rotation.
  if (!(len > 1e-5F)) {
    return glm::quat(1, 0, 0, 0);
  }
  const glm::vec3 d = dir / len;
  const float yaw = std::atan2(d.x, d.z) * kRadToDeg;
  // Positive pitch looks down, hence the minus. The clamp keeps a rounding error just past 1 from
  // making asin return NaN.
  const float pitch = std::asin(std::clamp(-d.y, -1.0F, 1.0F)) * kRadToDeg;
  return QuatFromEulerDegrees({pitch, yaw, 0.0F});
}

}  // namespace

void FollowCamera::NextMode() {
  mode_ = static_cast<CameraMode>((static_cast<int>(mode_) + 1) % kCameraModeCount);
  placed_ = false;
}

void FollowCamera::SetTarget(GameObject* target) {
  target_ = target;
  placed_ = false;
}

void FollowCamera::SetDistance(float metres) {
  if (Accept(metres, "distance")) {
    // A refused value leaves the former distance in place; clamp alone would let NaN through.
    distance_ = std::clamp(metres, 1.0F, 200.0F);
  }
}

void FollowCamera::SetHeight(float metres) {
  if (Accept(metres, "height")) {
    height_ = std::clamp(metres, -5.0F, 100.0F);
  }
}

void FollowCamera::SetPitchAngle(float degrees) {
  if (Accept(degrees, "pitch")) {
    pitch_ = std::clamp(degrees, -89.0F, 89.0F);
  }
}

void FollowCamera::SetVerticalOffset(float metres) {
  if (Accept(metres, "offset")) {
    verticalOffset_ = std::clamp(metres, -20.0F, 50.0F);
  }
}

void FollowCamera::OnEnable() {
  if (auto* registry = engine().GetService<VehicleRegistry>()) {
    registry->SetActivePlayerCamera(this);
  }
}

void FollowCamera::OnDisable() {
  if (auto* registry = engine().GetService<VehicleRegistry>()) {
    // Another camera may have been enabled since and taken the slot, and disabling this one must
    // not clear it.
    if (registry->activePlayerCamera() == this || registry->activePlayerCamera() == nullptr) {
      registry->SetActivePlayerCamera(nullptr);
    }
  }
}

void FollowCamera::LateUpdate() {
  Place(static_cast<float>(engine().time().gameDelta));
}

void FollowCamera::Snap() {
  placed_ = false;
  Place(0.0F);
}

void FollowCamera::Place(float dt) {
  GameObject* t = target_.get();
  if (t == nullptr) {
    return;
  }
  // Where the target is drawn, not where it is simulated: a truck drawn between physics
  // steps would judder against a camera that jumps with every step.
  const glm::vec3 p = t->DrawnWorldPosition();
  const glm::quat r = t->DrawnWorldRotation();
  GameObject& self = gameObject();
  switch (mode_) {
    case CameraMode::ThirdPerson: {
      const glm::vec3 f = r * glm::vec3(0, 0, 1);
      const float targetYaw = std::atan2(f.x, f.z);
      // A zero or NaN step has no time to glide in, so the heading is taken over at once.
      if (!placed_ || !(dt > 0.0F)) {
        yaw_ = targetYaw;
      } else {
        // Takes the shorter way round: from 3.0 to -3.0 rad the plain difference is -6.0, the
        // remainder about 0.28.
        float diff = std::remainder(targetYaw - yaw_, 6.2831853F);
        // With calmBeyond at 14, a distance of 7.5 gives the full rate, 28 gives half, and 42 or
        // more gives a third.
        const float calm = std::clamp(calmBeyond / std::max(distance_, 1.0F), 1.0F / 3.0F, 1.0F);
        // The cap at 1 stops a long frame from swinging past the target's heading.
        yaw_ += diff * std::min(1.0F, followRate * calm * dt);
      }
      // Built from the yaw alone, so the target's pitch and roll don't tilt the view. It points
      // along the heading and is subtracted below, which puts the eye behind.
      const glm::vec3 back(std::sin(yaw_), 0.0F, std::cos(yaw_));
      const glm::vec3 look = p + glm::vec3(0, verticalOffset_, 0);
      const glm::vec3 eye = look - back * distance_ + glm::vec3(0, height_, 0);
      self.SetWorldPosition(eye);
      self.SetWorldRotation(QuatFromEulerDegrees({pitch_, yaw_ * kRadToDeg, 0.0F}));
      break;
    }
    case CameraMode::Driver:
      self.SetWorldPosition(p + r * driverSeat);
      self.SetWorldRotation(r);
      break;
    case CameraMode::WheelView: {
      const glm::vec3 eye = p + r * wheelViewPoint;
      self.SetWorldPosition(eye);
      self.SetWorldRotation(Facing(r * glm::vec3(-0.25F, -0.05F, -1.0F)));
      break;
    }
    case CameraMode::TopDown:
      // The focus turns with the target, but the height is added along the world's up axis, so a
      // truck on a slope is still seen from straight above.
      self.SetWorldPosition(p + r * glm::vec3(topDownFocus.x, 0.0F, topDownFocus.z) +
                            glm::vec3(0, topDownHeight, 0));
      self.SetWorldRotation(QuatFromEulerDegrees({90.0F, 0.0F, 0.0F}) * glm::quat(1, 0, 0, 0));
      break;
  }
  placed_ = true;
}

}  // namespace bv
