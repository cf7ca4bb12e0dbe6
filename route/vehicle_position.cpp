#include "route/vehicle_position.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace bv {

void VehiclePosition::SetTarget(GameObject* _vehicleTransform, GameObject* _finalPointTransform) {
  myTransform = gameObject();
  vehicleTransform = _vehicleTransform;
  finalPointTransform = _finalPointTransform;
  istargetset = true;
}

void VehiclePosition::Update() {
  GameObject* vehicle = vehicleTransform.get();
  GameObject* finalPoint = finalPointTransform.get();
  GameObject* self = myTransform.get();
  RectTransform* rect = self != nullptr ? self->GetComponent<RectTransform>() : nullptr;
  if (!istargetset || vehicle == nullptr || finalPoint == nullptr || rect == nullptr) {
    return;
  }
  const float v = vehicle->WorldPosition().x;
  const float f = finalPoint->WorldPosition().x;
  float x = multipleof * (v - f);
  if (!std::isfinite(x)) {
    x = 0.0F;
  }
  // Each side has its own limit, so a negative factor may leave the marker past the
  // opposite one, as the artwork expects.
  x = v <= f ? std::max(x, -kLimit) : std::min(x, kLimit);
  rect->anchoredPosition = {x, kHeight};
}

}  // namespace bv
