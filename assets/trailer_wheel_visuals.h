#pragma once

#include <vector>

#include "platform/engine/object_ref.h"

namespace bv::assets {

/// On a trailer with a Trailer component: puts each wheel object where its raycast wheel is
/// (suspension travel and spin) after every frame. `wheels[i]` follows wheel i.
class TrailerWheelVisuals : public Component {
  BV_COMPONENT(TrailerWheelVisuals)

 public:
  std::vector<ObjectRef> wheels;

  void LateUpdate() override;
};

}  // namespace bv::assets
