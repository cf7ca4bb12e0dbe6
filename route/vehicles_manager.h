#pragma once

#include "platform/engine/object_ref.h"

namespace bv {

/// Places the route level's truck: the resource named after the chosen truck, at the
/// chosen starting point raised by the truck's own height offset (moved aside into the lane
/// of the traffic's driving side, see `LaneOffset`), then sets it up.
class VehiclesManager : public Component {
  BV_COMPONENT(VehiclesManager)

 public:
  /// Root of the starting points, one child per starting-point name ("China1" … "Quetta").
  ObjectRef StartingPoint;
  /// Metres from a starting point (on the road's centre line) to the middle of a lane: the
  /// truck starts in the lane the traffic setting drives on ("LEFT HAND" unless stored), not
  /// across the centre line. 0 places it on the starting point itself.
  float LaneOffset = 0.0F;
  /// The spawned truck.
  ObjectRef Vehicle;

  /// Called once by the level controller when a route level starts. False when the game
  /// state names a starting point, truck or cargo that this scene does not have: that is
  /// logged once and the game goes back to "Loading" (no truck is left in the level).
  bool SetUpVehicle();
};

}  // namespace bv
