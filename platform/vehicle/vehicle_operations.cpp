/*
 * Binds operation names to member functions of the car controller and the follow camera, filed
 * under each type's kTypeName.
 */
#include "platform/vehicle/vehicle_operations.h"

#include "platform/engine/operations.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"

namespace bv {

// The compiler checks the member pointers but not the strings: a misspelt or renamed operation
// still compiles, and callers using another spelling will not match it. Change a name together
// with its callers.
void RegisterVehicleOperations(OperationRegistry& registry) {
  const std::string car(CarController::kTypeName);
  registry.Register<CarController>(car, "StartEngine", &CarController::StartEngine);
  registry.Register<CarController>(car, "StopEngine", &CarController::StopEngine);
  registry.Register<CarController>(car, "KillEngine", &CarController::KillEngine);
  registry.Register<CarController>(car, "ShiftUp", &CarController::ShiftUp);
  registry.Register<CarController>(car, "ShiftDown", &CarController::ShiftDown);
  registry.Register<CarController>(car, "SetGear", &CarController::SetGear);
  const std::string camera(FollowCamera::kTypeName);
  registry.Register<FollowCamera>(camera, "NextMode", &FollowCamera::NextMode);
  registry.Register<FollowCamera>(camera, "SetDistance", &FollowCamera::SetDistance);
  registry.Register<FollowCamera>(camera, "SetHeight", &FollowCamera::SetHeight);
}

}  // namespace bv
