#pragma once

#include <memory>

#include "platform/engine/game_object.h"
#include "platform/traffic/traffic_types.h"

namespace bv {

class Lane;

/// Names of a traffic vehicle's parts.
inline constexpr const char* kTrafficBodyName = "Body";

/// Builds a traffic vehicle on `vehicle` (not yet awake): a Rigidbody in the vehicle
/// group that stays upright, a CapsuleCollider (its shape while switched off), the child
/// "Body" with a BoxCollider (its shape while switched on), and the six traffic parts,
/// following `lane` from `position` metres along it. With a trailer template, `trailer`
/// gets its own body, capsule, "Body" child and TrailerParent, and the vehicle a
/// TrailerHitch. The object origin is on the ground under the vehicle's middle.
void BuildTrafficVehicle(GameObject& vehicle, const TrafficVehicleTemplate& tmpl,
                         std::shared_ptr<const Lane> lane, float position,
                         GameObject* trailer = nullptr);

/// Switches a traffic vehicle (or trailer) on or off the way the game's toggle does:
/// the "Body" child shown, capsule disabled, body dynamic and the six parts enabled when
/// on; the reverse when off, so that it stands still as a kinematic capsule that only
/// triggers see (layers::kDormant): other traffic drives past it.
void SwitchTrafficVehicle(GameObject& vehicle, bool on);

}  // namespace bv
