#include "scenes/register_all.h"

#include "ads/ads_manager.h"
#include "boot/boot_operations.h"
#include "platform/engine/engine.h"
#include "promo/cp_manager.h"
#include "scenes/boot_scenes.h"

namespace bv {

void RegisterGame(Engine& engine) {
  OperationRegistry& operations = engine.operations();
  RegisterAdsOperations(operations);
  RegisterBootOperations(operations);
  RegisterCPManagerOperations(operations);
  RegisterBootScenes(engine);
}

}  // namespace bv
