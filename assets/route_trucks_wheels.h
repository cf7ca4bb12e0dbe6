#pragma once

#include <vector>

#include "platform/engine/object_ref.h"

namespace bv {
class WheelSet;
}

namespace bv::assets {

/// Puts `wheels[i]` where raycast wheel i of `set` is, in `body`'s own frame, so the wheels
/// ride with however the body is drawn. Missing objects and extra wheels are skipped.
void PlaceWheelObjects(const GameObject& body, const WheelSet& set,
                       const std::vector<ObjectRef>& wheels);

/// On a truck with a CarController: puts each wheel object where its raycast wheel is
/// (suspension travel, steering and spin) after every frame. `wheels[i]` follows wheel i.
class TruckWheelVisuals : public Component {
  BV_COMPONENT(TruckWheelVisuals)

 public:
  std::vector<ObjectRef> wheels;

  void LateUpdate() override;
};

}  // namespace bv::assets
