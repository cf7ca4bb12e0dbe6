/*
 * Keeps the list of steering-wheel skins in step with the settings store, which holds the chosen
 * index and a "Yes"/"No" flag per skin. Start fills in missing values and draws the marks from
 * them. Picking an unlocked skin stores it and moves the mark; picking a locked one opens the ad
 * popup and remembers its index in LockedSteeringWheelIndexForAd. UnlockSteeringWheel then asks
 * for the ad, and SteeringWheelRewardedOrNotCo takes the outcome, using that index to know which
 * skin to open.
 */
#include "menu/steering_wheel_manager.h"

#include "core/ads_service.h"
#include "core/cosmetic_choice.h"
#include "core/cosmetic_keys.h"
#include "menu/cosmetic_entries.h"
#include "menu/menu_objects.h"
#include "platform/engine/log.h"
#include "platform/settings/settings_store.h"

namespace bv {
namespace {

namespace keys = cosmetic_keys;
using menu::Show;
using menu::StoredInt;
using menu::StoredString;

constexpr const char* kLog = "menu";

}  // namespace

bool SteeringWheelManager::InList(int index) const {
  return index >= 0 && index < Count();
}

// Defaults are written before the values are read back, so a first start and a later one take the
// same path through the marks.
void SteeringWheelManager::Start() {
  SettingsStore* store = engine().GetService<SettingsStore>();
  if (store == nullptr) {
    LogError(kLog, "no settings store: only the free steering wheel shows unlocked");
  }
  for (int i = 0; i < Count(); ++i) {
    const std::string key = keys::IsSteeringWheelUnlocked(i);
    // With six entries, index 5 is the free one and 0 to 4 start as "No". Flags already stored are
    // left alone, so a longer list does not lock a skin that was stored as free before.
    const bool free = i == Count() - 1;
    if (store != nullptr && !store->HasKey(key)) {
      menu::Store(engine(), key, free ? "Yes" : "No");
    }
    const bool locked = store != nullptr ? store->GetString(key) == "No" : !free;
    menu::ShowEntryChild(UI_SteeringWheels[static_cast<std::size_t>(i)], menu::kLockMark, locked);
  }
  if (store != nullptr && !store->HasKey(keys::kCurrentSteeringWheel)) {
    menu::Store(engine(), keys::kCurrentSteeringWheel, keys::kFirstSteeringWheel);
  }
  const int stored = StoredInt(engine(), keys::kCurrentSteeringWheel, keys::kFirstSteeringWheel);
  const int current = SteeringWheelInList(stored, Count(), kLog);
  // A corrected index is written back so that later reads agree with the mark; a negative one is
  // not stored, and Mark and the check below skip it.
  if (current != stored && current >= 0) {
    menu::Store(engine(), keys::kCurrentSteeringWheel, current);
  }
  Mark(current, true);
  if (InList(current)) {
    menu::SetSprite(SteeringWheelImage,
                    menu::SpriteOf(UI_SteeringWheels[static_cast<std::size_t>(current)]));
  }
}

// Accepts an index outside the list and does nothing, so callers can pass a stored number
// unchecked.
void SteeringWheelManager::Mark(int index, bool marked) {
  if (InList(index)) {
    menu::ShowEntryChild(UI_SteeringWheels[static_cast<std::size_t>(index)], menu::kChosenMark,
                         marked);
  }
}

void SteeringWheelManager::SelectSteeringWheel(int steeringwheelindex) {
  if (!InList(steeringwheelindex)) {
    LogWarning(kLog, "steering wheel " + std::to_string(steeringwheelindex) +
                         " is not in the list: ignored");
    return;
  }
  const ObjectRef& entry = UI_SteeringWheels[static_cast<std::size_t>(steeringwheelindex)];
  if (StoredString(engine(), keys::IsSteeringWheelUnlocked(steeringwheelindex)) == "No") {
    Show(SteeringWheelAdPopup, true);
    Show(SteeringWheelPopup, false);
    // Kept until the ad result arrives; a failed ad leaves it set, so the same skin can be tried
    // again.
    LockedSteeringWheelIndexForAd = steeringwheelindex;
    menu::SetSprite(SteeringWheelAdPopUpTitleIcon, menu::SpriteOf(entry));
    return;
  }
  const int current = StoredInt(engine(), keys::kCurrentSteeringWheel, keys::kFirstSteeringWheel);
  if (steeringwheelindex == current) {
    return;
  }
  Mark(current, false);
  Mark(steeringwheelindex, true);
  menu::Store(engine(), keys::kCurrentSteeringWheel, steeringwheelindex);
  menu::SetSprite(SteeringWheelImage, menu::SpriteOf(entry));
}

void SteeringWheelManager::UnlockSteeringWheel() {
  AdsServiceOf(engine()).ShowRewardedVideoFor("SteeringWheel");
}

void SteeringWheelManager::SteeringWheelPopUpOnOff(bool OnOrOff) {
  Show(SteeringWheelPopup, OnOrOff);
}

void SteeringWheelManager::CloseSteeringWheelAdPopUp() {
  Show(SteeringWheelPopup, true);
  Show(SteeringWheelAdPopup, false);
}

Task SteeringWheelManager::SteeringWheelRewardedOrNotCo(bool adresult) {
  const int index = LockedSteeringWheelIndexForAd;
  if (!InList(index)) {
    LogWarning(kLog,
               "a steering-wheel ad result arrived with no locked skin waiting for it: ignored");
    AdsServiceOf(engine()).SetRewardedAdFor("None");
    co_return;
  }
  // StoreUnlock runs only for a rewarded ad, and the skin opens only if it reports success;
  // otherwise the error branch runs.
  const bool unlocked =
      adresult && menu::StoreUnlock(engine(), keys::IsSteeringWheelUnlocked(index));
  if (unlocked) {
    // Cleared so that a second result finds no skin waiting and is ignored.
    LockedSteeringWheelIndexForAd = -1;
    menu::ShowEntryChild(UI_SteeringWheels[static_cast<std::size_t>(index)], menu::kLockMark,
                         false);
    // Comes after the unlock is stored, because SelectSteeringWheel reads the flag again and would
    // reopen the ad popup for a skin still marked "No".
    SelectSteeringWheel(index);
    menu::PlayClip(SteeringWheelSfx, UnlockedSfx);
    Show(SteeringWheelAdPopup, false);
    Show(SteeringWheelPopup, true);
    co_await menu::ShowAdResult(engine(), RewardedOrNotInfoPanel, RewardedOrNotInfoPanelText,
                                kSteeringWheelUnlockedText, kUnlockedSeconds);
  } else {
    menu::PlayClip(SteeringWheelSfx, ErrorSfx);
    co_await menu::ShowAdResult(engine(), RewardedOrNotInfoPanel, RewardedOrNotInfoPanelText,
                                menu::kNoRewardText, kErrorSeconds);
  }
}

void RegisterSteeringWheelManagerOperations(OperationRegistry& registry) {
  const std::string type(SteeringWheelManager::kTypeName);
  registry.Register(type, "SelectSteeringWheel", &SteeringWheelManager::SelectSteeringWheel);
  registry.Register(type, "UnlockSteeringWheel", &SteeringWheelManager::UnlockSteeringWheel);
  registry.Register(type, "SteeringWheelPopUpOnOff",
                    &SteeringWheelManager::SteeringWheelPopUpOnOff);
  registry.Register(type, "CloseSteeringWheelAdPopUp",
                    &SteeringWheelManager::CloseSteeringWheelAdPopUp);
  registry.RegisterSequence(type, "SteeringWheelRewardedOrNotCo",
                            &SteeringWheelManager::SteeringWheelRewardedOrNotCo);
}

}  // namespace bv
