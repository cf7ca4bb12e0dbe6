#pragma once

#include "platform/engine/component.h"

namespace bv {

/// Keeps the whole rig in the top-down view of a checkpoint level: the follow camera's
/// top-down centre moves from the tractor to the middle between the tractor's nose and the
/// tail of its last trailer, and the camera rises until the rig and a few metres round it
/// fit the middle of the screen between the controls at the top and the bottom, so a bay
/// being backed into with two trailers stays on screen. Without a trailer the view stays on
/// the tractor at the camera's own height.
class RigTopDownFraming final : public Component {
  BV_COMPONENT(RigTopDownFraming)

 public:
  /// Along the truck from its origin to its nose (metres).
  float noseAhead = 4.0F;
  /// Share of the screen's height left clear between the controls, and the margin kept round
  /// the rig inside it (metres).
  float clearShare = 0.6F;
  float margin = 6.0F;

  void Update() override;

 private:
  float ownHeight_ = -1.0F;
};

}  // namespace bv
