#pragma once

#include <vector>

#include "tests/modes_autopilot/articulated_pilot.h"

namespace bv {
class GameObject;
}

namespace bv::test {

/// The pivot points of a built truck and its trailers, read from their wheels and hitch
/// joints as they stand now: the tractor's wheelbase from its steered and driven axles,
/// each trailer's axle from its wheels and its kingpin from its joint's anchor, and the
/// coupling of each unit where the next one's kingpin sits. Returns no units when an
/// object lacks its car controller, trailer or joint.
ArticulatedGeometry MeasureGeometry(const GameObject& tractor,
                                    const std::vector<const GameObject*>& trailers);

/// The ground pose of an object (origin x, z and yaw in degrees, 0 facing +Z).
TruckPose GroundPose(const GameObject& object);

}  // namespace bv::test
