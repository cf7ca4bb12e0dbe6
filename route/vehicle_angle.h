#pragma once

#include "core/checkpoint_mode.h"
#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

/// An interface arrow that turns in the screen plane against the truck's heading: its
/// rotation is (0, 0, -yaw) with the truck's yaw in degrees.
class VehicleAngle final : public Component, public ApproachIndicator {
  BV_COMPONENT(VehicleAngle)

 public:
  ObjectRef myTransform;
  ObjectRef targetTransform;
  bool istargetset = false;

  /// Takes its own object and the truck to follow.
  void SetTarget(GameObject* _transform);
  /// Follows `vehicle`; the heading needs no final point.
  void SetIndicatorTargets(GameObject* vehicle, GameObject* /*finalPoint*/) override {
    SetTarget(vehicle);
  }
  void Update() override;
};

}  // namespace bv
