#pragma once

#include <cstdint>

namespace bv {

/// Collision groups. Vehicles have their own group so that triggers detect them and
/// wheel rays never see triggers (a checkpoint under the wheels must not lift them off
/// the road).
namespace layers {
inline constexpr int kStatic = 1 << 0;
inline constexpr int kDynamic = 1 << 1;
inline constexpr int kVehicle = 1 << 2;
inline constexpr int kTrigger = 1 << 3;
/// A body that only triggers see: it meets no other body, and sweeps and rays for solids
/// pass through it (switched-off traffic, frozen and hidden until the truck comes near).
inline constexpr int kDormant = 1 << 4;
inline constexpr int kAll = kStatic | kDynamic | kVehicle | kTrigger | kDormant;
/// What solid bodies collide with.
inline constexpr int kSolid = kStatic | kDynamic | kVehicle;
/// What triggers detect by default.
inline constexpr int kTriggerDetects = kDynamic | kVehicle | kDormant;
}  // namespace layers

}  // namespace bv
