#pragma once

#include "platform/engine/component.h"

namespace bv {

/// Registers the CarController on its object as the player's vehicle when it wakes
/// (for scenes that are built with their truck; the game's trucks register themselves).
class PlayerVehicle : public Component {
  BV_COMPONENT(PlayerVehicle)
 public:
  bool controllable = true;
  bool engineRunning = false;
  void Awake() override;
};

}  // namespace bv
