/*
 * Drives the consent scene as one chain. StartCo fills in missing flags and waits for a
 * connection, then StartGame either goes straight on or shows the consent panel. Stored consent
 * and the accept button both lead to LoadNextSceneCo, which starts the ads SDK and picks the next
 * scene. The flags in the settings store carry the choices from one launch to the next.
 */
#include "boot/privacy_check.h"

#include "boot/network.h"
#include "boot/startup_keys.h"
#include "core/ads_service.h"
#include "core/settings_keys.h"
#include "platform/engine/log.h"
#include "platform/settings/settings_store.h"

namespace bv {
namespace {

void SetActiveIfSet(const ObjectRef& object, bool active) {
  if (GameObject* o = object.get()) {
    o->SetActive(active);
  }
}

}  // namespace

void PrivacyCheck::Start() {
  StartSequence("Start", StartCo());
}

Task PrivacyCheck::StartCo() {
  SettingsStore* store = engine().GetService<SettingsStore>();
  if (store == nullptr) {
    LogError("boot", "no settings store: the consent flow cannot run");
    co_return;
  }
  // Missing flags become "No" because the routing in LoadNextSceneCo compares with exactly that
  // value; flags already stored are kept.
  for (const char* key : {startup_keys::kAboutAdvRead, startup_keys::kWhatsNewRead,
                          startup_keys::kIsPrivacyAccepted}) {
    if (!store->HasKey(key)) {
      store->SetString(key, "No");
    }
  }
  co_await WaitRealSeconds(1.0);
  // A stored "Yes" overrides the field and skips the connection check below.
  if (store->GetString(settings_keys::kIsOffline, "No") == "Yes") {
    CheckForInternet = false;
  }
  if (CheckForInternet && !IsNetworkReachable(engine())) {
    AdsServiceOf(engine()).SetNoInternetPopupActive(true);
    Engine* eng = &engine();
    // Polled until a connection appears; the popup stays up and StartGame is not reached before
    // then.
    co_await WaitUntil([eng] { return IsNetworkReachable(*eng); });
    AdsServiceOf(engine()).SetNoInternetPopupActive(false);
  }
  StartGame();
}

void PrivacyCheck::StartGame() {
  SettingsStore* store = engine().GetService<SettingsStore>();
  if (store != nullptr && store->GetString(startup_keys::kIsPrivacyAccepted) == "Yes") {
    StartSequence("LoadNextSceneCo", LoadNextSceneCo());
    return;
  }
  // The flow rests here until the accept button calls AcceptPrivacyAndProceed.
  SetActiveIfSet(PrivacyPanel, true);
}

void PrivacyCheck::AcceptPrivacyAndProceed() {
  if (SettingsStore* store = engine().GetService<SettingsStore>()) {
    store->SetString(startup_keys::kIsPrivacyAccepted, "Yes");
  }
  StartSequence("LoadNextSceneCo", LoadNextSceneCo());
}

void PrivacyCheck::ShowPrivacyPolicy() {
  AdsServiceOf(engine()).ShowPrivacyPolicy();
}

Task PrivacyCheck::LoadNextSceneCo() {
  SetActiveIfSet(PrivacyPanel, false);
  SetActiveIfSet(LoadingPanel, true);
  AdsServiceOf(engine()).InitializeAdSdk(true);
  co_await WaitRealSeconds(TimeToLoadNextScene);
  SettingsStore* store = engine().GetService<SettingsStore>();
  // Without a store no notice can be marked as read, so both are skipped.
  if (store == nullptr) {
    engine().LoadScene(startup_scenes::kLoading);
    co_return;
  }
  // Each notice is marked read before its scene loads, so it shows at most once even if
  // the game is closed while it is on screen.
  if (store->GetString(startup_keys::kAboutAdvRead) == "No") {
    // The what's-new flag stays untouched, since AboutAdv checks it on leaving: with both flags at
    // "No" the player sees AboutAds, then the what's-new notice, then Loading.
    store->SetString(startup_keys::kAboutAdvRead, "Yes");
    engine().LoadScene(startup_scenes::kAboutAds);
  } else if (store->GetString(startup_keys::kWhatsNewRead) == "No") {
    store->SetString(startup_keys::kWhatsNewRead, "Yes");
    engine().LoadScene(startup_scenes::kWhatsNew);
  } else {
    engine().LoadScene(startup_scenes::kLoading);
  }
}

}  // namespace bv
