/*
 * Hands the car controller beside it to the vehicle registry once, on waking, with the two flags
 * as they stand then.
 */
#include "platform/vehicle/player_vehicle.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_registry.h"

namespace bv {

void PlayerVehicle::Awake() {
  auto* car = gameObject().GetComponent<CarController>();
  auto* registry = engine().GetService<VehicleRegistry>();
  // Both are required; if either is absent, nothing is registered and only the error is logged.
  if (car == nullptr || registry == nullptr) {
    LogError("vehicle", "player vehicle '" + gameObject().name() +
                            "' needs a car controller and the vehicle registry");
    return;
  }
  registry->RegisterPlayerVehicle(*car, controllable, engineRunning);
}

}  // namespace bv
