/*
 * Shows the active player vehicle's speed and gear in two text objects, refreshed in LateUpdate.
 * The label functions accept a null vehicle, so the readout still has something to show when there
 * is none.
 */
#include "vehicle/drive_indicator.h"

#include <cmath>

#include "platform/ui/text.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_registry.h"

namespace bv {
namespace {

// Null for an empty reference or an object without a Text; the caller then skips that half of the
// readout.
Text* TextOf(const ObjectRef& object) {
  GameObject* o = object.get();
  return o != nullptr ? o->GetComponent<Text>() : nullptr;
}

}  // namespace

std::string DriveIndicator::SpeedLabel(const CarController* car) {
  if (car == nullptr) {
    return "0";
  }
  const float v = car->forwardSpeed();
  // A non-finite speed has no integer to round to, so it shows as 0.
  const long rounded = std::isfinite(v) ? std::lround(v) : 0L;
  return std::to_string(rounded);
}

std::string DriveIndicator::GearLabel(const CarController* car) {
  // Tested before the direction, so a stopped engine reads N even in reverse.
  if (car == nullptr || !car->engineRunning()) {
    return "N";
  }
  if (car->direction() < 0) {
    return "R";
  }
  return "D" + std::to_string(car->currentGear() + 1);
}

void DriveIndicator::LateUpdate() {
  const VehicleRegistry* registry = engine().GetService<VehicleRegistry>();
  const CarController* car = registry != nullptr ? registry->activePlayerVehicle() : nullptr;
  const bool reverse = car != nullptr && car->direction() < 0;
  if (Text* speed = TextOf(SpeedText)) {
    speed->text = SpeedLabel(car);
    // The threshold agrees with the rounding: -0.4 shows 0 in the forward colour, -0.6 shows -1 in
    // the reverse colour.
    speed->color =
        reverse || (car != nullptr && car->forwardSpeed() < -0.5F) ? ReverseColor : ForwardColor;
  }
  if (Text* gear = TextOf(GearText)) {
    gear->text = GearLabel(car);
    gear->color = reverse ? ReverseColor : ForwardColor;
  }
}

}  // namespace bv
