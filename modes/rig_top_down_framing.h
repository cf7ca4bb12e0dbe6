#pragma once

#include "platform/engine/component.h"

namespace bv {

/// Keeps the whole rig in the top-down view of a checkpoint level: the follow camera's
/// top-down centre moves from the tractor to the middle between the tractor's nose and the
/// tail of its last trailer, so a bay being backed into with two trailers stays on screen.
/// Without a trailer the view stays on the tractor.
class RigTopDownFraming final : public Component {
  BV_COMPONENT(RigTopDownFraming)

 public:
  /// Along the truck from its origin to its nose (metres).
  float noseAhead = 4.0F;

  void Update() override;
};

}  // namespace bv
