#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

/// Blinks an object forever in game time (it stands still while the game is paused).
class Blinker final : public Component {
  BV_COMPONENT(Blinker)

 public:
  /// Game seconds shown and hidden.
  float oninterval = 1.0F;
  float offinterval = 1.0F;
  ObjectRef blinkobj;

  void Start() override;

 private:
  Task BlinkCo();
};

}  // namespace bv
