#pragma once

#include "platform/engine/object_ref.h"
#include "platform/engine/task.h"

namespace bv {

/// The cargo of a truck: a holder whose direct children are every cargo item the truck
/// can carry, each named after a cargo name of the route catalogue.
class MyCargo : public Component {
  BV_COMPONENT(MyCargo)

 public:
  ObjectRef MyCargoItems;

  /// Keeps the item named by the game state's cargo and destroys the others; on "Easy" the
  /// kept item stops being loose one second (real time) later, otherwise its bodies may
  /// settle on the truck's body (Rigidbody::SetSettlesOn). False, with one log line,
  /// when the holder or the named item is missing (nothing is destroyed then).
  bool SetUpCargo();

  /// Waits 1 real second, then removes every rigid body of `item` and of its active
  /// descendants: the cargo then rides as part of the truck's body.
  Task DifficultyLevelSetupCo(ObjectRef item);
};

}  // namespace bv
