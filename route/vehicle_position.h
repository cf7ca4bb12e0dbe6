#pragma once

#include "core/checkpoint_mode.h"
#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

/// An interface marker that slides sideways with the truck's offset along world X from the
/// final point, held within ±kLimit interface units, at the height kHeight.
class VehiclePosition final : public Component, public ApproachIndicator {
  BV_COMPONENT(VehiclePosition)

 public:
  static constexpr float kLimit = 105.0F;
  static constexpr float kHeight = 23.0F;

  /// The object carrying its own RectTransform.
  ObjectRef myTransform;
  ObjectRef vehicleTransform;
  ObjectRef finalPointTransform;
  bool istargetset = false;
  /// Interface units per metre of offset.
  float multipleof = 1.0F;

  void SetTarget(GameObject* _vehicleTransform, GameObject* _finalPointTransform);
  void SetIndicatorTargets(GameObject* vehicle, GameObject* finalPoint) override {
    SetTarget(vehicle, finalPoint);
  }
  void Update() override;
};

}  // namespace bv
