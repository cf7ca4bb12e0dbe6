/*
 * Makes the game's parts known to the engine in one pass. The bound operations go into the
 * engine's operation registry first, then the scenes and resources go to the engine itself. The
 * route trucks, for example, are handed over as builder functions, so registering them builds no
 * truck yet.
 */
#include "scenes/register_all.h"

#include "ads/ads_manager.h"
#include "assets/physics_scene_visuals.h"
#include "boot/boot_operations.h"
#include "modes/modes_operations.h"
#include "modes/reversing_aids.h"
#include "platform/engine/engine.h"
#include "platform/vehicle/vehicle_operations.h"
#include "promo/cp_manager.h"
#include "route/play_ui.h"
#include "route/skip_level.h"
#include "scenarios/physics_test_scene.h"
#include "scenes/boot_scenes.h"
#include "scenes/main_scene.h"
#include "scenes/play_scene.h"
#include "scenes/route_trucks.h"
#include "scenes/training_env.h"
#include "scenes/training_vehicle.h"
#include "scenes/truck_cosmetics.h"
#include "vehicle/vehicle_control_handler.h"

namespace bv {

void RegisterGame(Engine& engine) {
  OperationRegistry& operations = engine.operations();
  RegisterAdsOperations(operations);
  RegisterBootOperations(operations);
  RegisterVehicleOperations(operations);
  RegisterCPManagerOperations(operations);
  RegisterPlayUIOperations(operations);
  RegisterSkipLevelOperations(operations);
  RegisterVehicleControlOperations(operations);
  RegisterReversingAidsOperations(operations);
  RegisterModesOperations(operations);
  RegisterMainScene(engine);
  RegisterBootScenes(engine);
  // Besides the truck resources this binds TrafficToggle's OnOrOff in the same registry, so the
  // calls above are not the whole list of operations.
  RegisterRouteTruckResources(engine);
  RegisterCosmeticTextures(engine);
  RegisterTrainingVehicleResource(engine);
  RegisterTrainingEnvResources(engine);
  RegisterPlayScene(engine);
  // Development scenes: the physics test world, bare for the driver and dressed to drive.
  RegisterPhysicsTestScene(engine);
  assets::RegisterPhysicsTestViewer(engine);
}

}  // namespace bv
