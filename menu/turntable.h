#pragma once

#include "platform/engine/engine.h"

namespace bv {

/// Turns its object slowly about the vertical axis (the showroom's floor with the truck on
/// display), in game time so a paused menu stands still.
class Turntable final : public Component {
  BV_COMPONENT(Turntable)

 public:
  /// Degrees per game second; positive turns anticlockwise seen from above.
  float DegreesPerSecond = 9.0F;

  void Update() override;
};

}  // namespace bv
