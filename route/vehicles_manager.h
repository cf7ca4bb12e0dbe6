#pragma once

#include "platform/engine/object_ref.h"

namespace bv {

/// Places the route level's truck: the resource named after the chosen truck, at the
/// chosen starting point raised by the truck's own height offset, then sets it up.
class VehiclesManager : public Component {
  BV_COMPONENT(VehiclesManager)

 public:
  /// Root of the starting points, one child per starting-point name ("China1" … "Quetta").
  ObjectRef StartingPoint;
  /// The spawned truck.
  ObjectRef Vehicle;

  /// Called once by the level controller when a route level starts. False when the game
  /// state names a starting point, truck or cargo that this scene does not have: that is
  /// logged once and the game goes back to "Loading" (no truck is left in the level).
  bool SetUpVehicle();
};

}  // namespace bv
