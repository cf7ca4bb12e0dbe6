/*
 * Moves a trailer's wheel objects to match its wheel set after each frame, once that set is ready.
 */
#include "assets/trailer_wheel_visuals.h"

#include "assets/route_trucks_wheels.h"
#include "platform/vehicle/trailer.h"

namespace bv::assets {

void TrailerWheelVisuals::LateUpdate() {
  const auto* trailer = gameObject().GetComponent<Trailer>();
  if (trailer != nullptr && trailer->wheelSet().ready()) {
    PlaceWheelObjects(gameObject(), trailer->wheelSet(), wheels);
  }
}

}  // namespace bv::assets
