#include "scenes/register_all.h"

#include "ads/ads_manager.h"
#include "assets/physics_scene_visuals.h"
#include "boot/boot_operations.h"
#include "platform/engine/engine.h"
#include "platform/vehicle/vehicle_operations.h"
#include "promo/cp_manager.h"
#include "scenarios/physics_test_scene.h"
#include "scenes/boot_scenes.h"

namespace bv {

void RegisterGame(Engine& engine) {
  OperationRegistry& operations = engine.operations();
  RegisterAdsOperations(operations);
  RegisterBootOperations(operations);
  RegisterVehicleOperations(operations);
  RegisterCPManagerOperations(operations);
  RegisterBootScenes(engine);
  // Development scenes: the physics test world, bare for the driver and dressed to drive.
  RegisterPhysicsTestScene(engine);
  assets::RegisterPhysicsTestViewer(engine);
}

}  // namespace bv
