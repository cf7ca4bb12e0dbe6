#pragma once

#include "platform/engine/engine.h"

namespace bv {

/// A gentle beat for what should catch the eye (the level to play next, a new mode's badge):
/// the object grows by `amount` of its size and back once every `period` real seconds, so
/// it beats on while the game is paused.
class Pulse final : public Component {
  BV_COMPONENT(Pulse)

 public:
  /// Fraction of the object's size at the top of the beat.
  float amount = 0.06F;
  /// Real seconds of one beat.
  double period = 1.2;

  void Update() override;
  void OnDisable() override;

 private:
  double phase_ = 0.0;
};

}  // namespace bv
