#pragma once

#include <vector>

#include "platform/engine/object_ref.h"

namespace bv::assets {

/// On a truck with a CarController: puts each wheel object where its raycast wheel is
/// (suspension travel, steering and spin) after every frame. `wheels[i]` follows wheel i.
class TruckWheelVisuals : public Component {
  BV_COMPONENT(TruckWheelVisuals)

 public:
  std::vector<ObjectRef> wheels;

  void LateUpdate() override;
};

}  // namespace bv::assets
