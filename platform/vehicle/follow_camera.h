#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/vehicle/vehicle_types.h"

namespace bv {

/// The player's follow camera: moves its own object after every frame to look at the
/// target, as the target is drawn this frame, in the current mode. On enable it becomes the
/// registry's active player camera.
///
/// Third-person: `distance` metres behind and `height` metres above the target, tilted
/// down by `pitchAngle` degrees, looking at a point `verticalOffset` metres above the
/// target. Driver: in the cab. Wheel view: low beside the front wheel. Top-down: high
/// above, looking straight down.
class FollowCamera : public Component {
  BV_COMPONENT(FollowCamera)

 public:
  CameraMode mode() const { return mode_; }
  void SetMode(CameraMode mode) { mode_ = mode; }
  /// Third-person, driver, wheel view, top-down, then third-person again.
  void NextMode();

  GameObject* target() const { return target_.get(); }
  void SetTarget(GameObject* target);

  /// Clamped to 1 .. 200 m; non-finite values are refused.
  float distance() const { return distance_; }
  void SetDistance(float metres);
  /// Clamped to -5 .. 100 m.
  float height() const { return height_; }
  void SetHeight(float metres);
  /// Clamped to -89 .. 89 degrees.
  float pitchAngle() const { return pitch_; }
  void SetPitchAngle(float degrees);
  /// Clamped to -20 .. 50 m.
  float verticalOffset() const { return verticalOffset_; }
  void SetVerticalOffset(float metres);

  /// Seats in the target's frame (metres) for the driver and wheel views.
  glm::vec3 driverSeat{-0.6F, 2.6F, 2.2F};
  glm::vec3 wheelViewPoint{1.9F, 0.9F, 1.0F};
  float topDownHeight = 35.0F;
  /// The point the top-down view centres on, in the target's frame (metres): the middle of a
  /// long rig rather than its tractor.
  glm::vec3 topDownFocus{0.0F};
  /// How quickly the third-person view swings behind the target (1/s).
  float followRate = 4.0F;
  /// Farther back than this (metres) the swing slows in proportion, down to a third: a camera
  /// far behind a long rig would otherwise sweep the whole view sideways at every small
  /// correction of the tractor's heading.
  float calmBeyond = 14.0F;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  /// Puts the camera where it belongs now, without smoothing.
  void Snap();

 private:
  void Place(float dt);

  CameraMode mode_ = CameraMode::ThirdPerson;
  ObjectRef target_;
  float distance_ = 7.5F;
  float height_ = 1.5F;
  float pitch_ = 5.0F;
  float verticalOffset_ = 0.0F;
  float yaw_ = 0.0F;
  bool placed_ = false;
};

}  // namespace bv
