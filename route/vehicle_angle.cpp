/*
 * Turns the arrow each frame by the negated yaw of the object that SetTarget stored, and stands
 * still while either object is missing.
 */
#include "route/vehicle_angle.h"

#include "platform/engine/transform.h"

namespace bv {

void VehicleAngle::SetTarget(GameObject* _transform) {
  myTransform = gameObject();
  targetTransform = _transform;
  istargetset = true;
}

void VehicleAngle::Update() {
  GameObject* target = targetTransform.get();
  GameObject* self = myTransform.get();
  if (!istargetset || target == nullptr || self == nullptr) {
    return;
  }
  // A yaw of 90 gives a z rotation of -90.
  const float yaw = EulerDegreesFromQuat(target->WorldRotation()).y;
  self->local().rotation = QuatFromEulerDegrees({0.0F, 0.0F, -yaw});
}

}  // namespace bv
