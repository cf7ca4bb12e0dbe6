/*
 * Swaps a waiting indicator for the accept button after a delay; accepting then starts a second
 * delay that ends in the what's-new notice or in Loading.
 */
#include "boot/about_adv.h"

#include "boot/startup_keys.h"
#include "platform/settings/settings_store.h"

namespace bv {

void AboutAdv::Start() {
  Invoke("EnableAcceptBtn", kOfferAfterSeconds, [this] { EnableAcceptBtn(); });
}

void AboutAdv::EnableAcceptBtn() {
  if (GameObject* waiting = WaitingObj.get()) {
    waiting->SetActive(false);
  }
  if (GameObject* accept = AcceptBtnObj.get()) {
    accept->SetActive(true);
  }
}

void AboutAdv::AboutAdvReadAndProceed() {
  Invoke("LoadNextScene", kLeaveAfterSeconds, [this] { LoadNextScene(); });
}

void AboutAdv::LoadNextScene() {
  SettingsStore* store = engine().GetService<SettingsStore>();
  // Only a stored "No" opens the notice; any other value, or no settings store, goes to Loading.
  if (store == nullptr || store->GetString(startup_keys::kWhatsNewRead) != "No") {
    engine().LoadScene(startup_scenes::kLoading);
    return;
  }
  store->SetString(startup_keys::kWhatsNewRead, "Yes");
  engine().LoadScene(startup_scenes::kWhatsNew);
}

}  // namespace bv
