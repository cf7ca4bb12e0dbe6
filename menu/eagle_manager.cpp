/*
 * Counts rewarded ads down in the settings store and turns the eagle on when the count reaches
 * zero. Awake seeds the two stored keys; Start reads them to fill the offer text and, once
 * unlocked, to show the eagles. AdForEagle asks the ads service for a video, and
 * EagleRewardedOrNotCo takes the outcome, updates the store and shows the message. The component
 * keeps no copy of the count, so the store decides what is unlocked.
 */
#include "menu/eagle_manager.h"

#include "core/ads_service.h"
#include "core/cosmetic_keys.h"
#include "menu/cosmetic_entries.h"
#include "menu/main_ui.h"
#include "menu/menu_objects.h"
#include "platform/engine/log.h"
#include "platform/settings/settings_store.h"

namespace bv {
namespace {

namespace keys = cosmetic_keys;
using menu::Show;
using menu::StoredInt;
using menu::StoredString;

}  // namespace

std::string EagleOfferText(int count) {
  return "Watch remaining " + TwoDigits(count) +
         " video ads to let\nthe eagle be your companion\nand fly along your truck";
}

std::string EagleAdsRemainText(int count) {
  return TwoDigits(count) + " ads remain to unlock eagle";
}

void EagleManager::Awake() {
  SettingsStore* store = engine().GetService<SettingsStore>();
  if (store == nullptr) {
    LogError("menu", "no settings store: the eagle offer starts from its first-run count");
    return;
  }
  // Each key is written just when it is absent, so progress from an earlier run survives.
  if (!store->HasKey(keys::kIsEagleUnlocked)) {
    menu::Store(engine(), keys::kIsEagleUnlocked, "No");
  }
  if (!store->HasKey(keys::kEagleAdsRemaining)) {
    menu::Store(engine(), keys::kEagleAdsRemaining, keys::kEagleAds);
  }
}

void EagleManager::Start() {
  menu::SetText(EagleRemainingAdsText,
                EagleOfferText(StoredInt(engine(), keys::kEagleAdsRemaining, keys::kEagleAds)));
  if (StoredString(engine(), keys::kIsEagleUnlocked) == "Yes") {
    ShowEagles(true);
    Show(EagleBtn, false);
    menu::PlayClip(EagleSfx, UnlockedSfx);
  }
}

void EagleManager::ShowEagles(bool shown) {
  for (const ObjectRef& eagle : Eagles) {
    Show(eagle, shown);
  }
}

void EagleManager::AdForEagle() {
  AdsServiceOf(engine()).ShowRewardedVideoFor("Eagle");
}

void EagleManager::EaglePopUpOnOff(bool OnOrOff) {
  Show(EaglePopUp, OnOrOff);
  // The open offer shows the eagle on the trucks as a preview.
  ShowEagles(OnOrOff);
  // Opening the offer plays the clip; closing it is silent.
  if (OnOrOff) {
    menu::PlayClip(EagleSfx, UnlockedSfx);
  }
}

Task EagleManager::EagleRewardedOrNotCo(bool result) {
  Show(EagleAdRewardedOrNotPanel, true);
  bool counted = false;
  if (result) {
    const int before = StoredInt(engine(), keys::kEagleAdsRemaining, keys::kEagleAds);
    // With 2 ads left, a first success stores 1 and updates the texts; the next stores 0 and goes
    // on to the unlock. counted ends up false if either write fails.
    const int remaining = before - 1;
    counted = menu::Store(engine(), keys::kEagleAdsRemaining, remaining);
    if (counted && remaining <= 0) {
      counted = menu::StoreUnlock(engine(), keys::kIsEagleUnlocked);
    }
    if (!counted) {
      // Nothing counts that a restart would not find: the count goes back as it was.
      if (SettingsStore* store = engine().GetService<SettingsStore>()) {
        store->SetInt(keys::kEagleAdsRemaining, before);
      }
    } else if (remaining <= 0) {
      ShowEagles(true);
      Show(EagleBtn, false);
      Show(EaglePopUp, false);
      menu::PlayClip(EagleSfx, UnlockedSfx);
      menu::SetText(EagleAdRewardedOrNotPanelText, kEagleUnlockedText);
    } else {
      menu::SetText(EagleRemainingAdsText, EagleOfferText(remaining));
      menu::SetText(EagleAdRewardedOrNotPanelText, EagleAdsRemainText(remaining));
    }
  }
  // A failed ad and a write that was not kept both end in the error branch, since counted is false
  // for each.
  if (counted) {
    co_await WaitRealSeconds(kWatchedSeconds);
  } else {
    menu::PlayClip(EagleSfx, ErrorSfx);
    menu::SetText(EagleAdRewardedOrNotPanelText, menu::kNoRewardText);
    co_await WaitRealSeconds(kErrorSeconds);
  }
  Show(EagleAdRewardedOrNotPanel, false);
  // Runs after success and failure alike, once the panel is hidden, so the request stays open
  // while the message shows.
  AdsServiceOf(engine()).SetRewardedAdFor("None");
}

void RegisterEagleManagerOperations(OperationRegistry& registry) {
  const std::string type(EagleManager::kTypeName);
  registry.Register(type, "AdForEagle", &EagleManager::AdForEagle);
  registry.Register(type, "EaglePopUpOnOff", &EagleManager::EaglePopUpOnOff);
  registry.RegisterSequence(type, "EagleRewardedOrNotCo", &EagleManager::EagleRewardedOrNotCo);
}

}  // namespace bv
