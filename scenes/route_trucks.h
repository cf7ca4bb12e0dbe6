#pragma once

namespace bv {

class Engine;

/// Registers the seven route trucks as resources named after the catalogue's truck names
/// ("SemiTruckForHeavyMachinery", "IndianTruck", "SemiTruckCarrierTruckOpen",
/// "SuperHeavyLogHauler", "HeavyCarrierTruck6x6", "TankerTruck", "SuperCargoTruck"). Each
/// builds, inactive, a truck tagged "Player" with its car controller, Player, MyCargo with
/// every cargo item it can carry, flag, eagle, driver and headlight objects, and OnFall on
/// its cab and body colliders. Also binds TrafficToggle's OnOrOff by name.
void RegisterRouteTruckResources(Engine& engine);

}  // namespace bv
