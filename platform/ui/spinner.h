#pragma once

#include "platform/engine/component.h"

namespace bv {

/// Turns its UI object at a steady rate in real time (so it keeps turning while the game is
/// paused): the motion on a text that waits.
class Spinner : public Component {
  BV_COMPONENT(Spinner)

 public:
  /// Anticlockwise degrees per real second; negative turns clockwise.
  float degreesPerSecond = 270.0F;

  void Update() override;
};

}  // namespace bv
