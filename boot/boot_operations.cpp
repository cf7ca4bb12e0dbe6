/*
 * Binds the start-up components' operations to pairs of strings, component and operation, so that
 * they can be called by name. The strings stand apart from the C++ names: renaming a method here
 * does not change the name callers use.
 */
#include "boot/boot_operations.h"

#include "boot/about_adv.h"
#include "boot/bb_loading.h"
#include "boot/load_this_scene.h"
#include "boot/loading.h"
#include "boot/privacy_check.h"
#include "boot/whats_new.h"
#include "platform/engine/operations.h"

namespace bv {

void RegisterBootOperations(OperationRegistry& registry) {
  registry.Register("PrivacyCheck", "AcceptPrivacyAndProceed",
                    &PrivacyCheck::AcceptPrivacyAndProceed);
  registry.Register("PrivacyCheck", "ShowPrivacyPolicy", &PrivacyCheck::ShowPrivacyPolicy);
  // Methods that return a Task are registered as sequences, the void ones with Register.
  registry.RegisterSequence("PrivacyCheck", "LoadNextSceneCo", &PrivacyCheck::LoadNextSceneCo);
  registry.Register("AboutAdv", "AboutAdvReadAndProceed", &AboutAdv::AboutAdvReadAndProceed);
  registry.Register("WhatsNew", "LoadNextScene", &WhatsNew::LoadNextScene);
  // Unlike LoadNextScene, this entry does not itself check for a sequence already running.
  registry.RegisterSequence("WhatsNew", "LoadNextScene_Co", &WhatsNew::LoadNextScene_Co);
  registry.RegisterSequence("Loading", "LoadMain", &Loading::LoadMain);
  registry.Register("BBLoading", "HideBigBanner", &BBLoading::HideBigBanner);
  registry.Register("LoadThisScene", "LoadScene", &LoadThisScene::LoadScene);
}

}  // namespace bv
