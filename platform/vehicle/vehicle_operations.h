#pragma once

namespace bv {

class OperationRegistry;

/// Registers the vehicle package's controls that buttons and the driver call by name:
/// CarController StartEngine, StopEngine, KillEngine, ShiftUp, ShiftDown, SetGear (int);
/// FollowCamera NextMode, SetDistance, SetHeight (float, metres).
void RegisterVehicleOperations(OperationRegistry& registry);

}  // namespace bv
