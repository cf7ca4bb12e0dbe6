/*
 * Lets the player pick a country flag, or unlock one with an ad, and keeps list marks, truck
 * flags, button icons and the shared cloth material in step with the stored choice. Start seeds
 * missing keys and restores the flying flag. SelectFlag either applies a tap or, for a locked
 * flag, remembers its index and opens the ad popup; UnlockFlag then requests the video and
 * FlagRewardedOrNotCo handles the outcome. ChangeFlag and SetCountryBtnIcons read the current
 * index from the store, so it must be written before they run.
 */
#include "menu/flag_manager.h"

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

// The size is cast to int so that a negative index compares as negative instead of wrapping to a
// huge unsigned value.
bool FlagManager::InList(int index) const {
  return index >= 0 && index < static_cast<int>(CountriesFlagDetails.size());
}

int FlagManager::CurrentFlag() const {
  return StoredInt(engine(), keys::kCurrentFlag, keys::kNoFlag);
}

void FlagManager::Start() {
  SettingsStore* store = engine().GetService<SettingsStore>();
  if (store == nullptr) {
    LogError(kLog, "no settings store: every flag shows locked");
  }
  for (int i = 0; i < static_cast<int>(CountriesFlagDetails.size()); ++i) {
    const std::string key = keys::IsFlagUnlocked(i);
    if (store != nullptr && !store->HasKey(key)) {
      menu::Store(engine(), key, "No");
    }
    // Only exactly "No" is locked: a flag once unlocked stays so whatever else is stored.
    const bool locked = store == nullptr || store->GetString(key) == "No";
    menu::ShowEntryChild(CountriesFlagDetails[static_cast<std::size_t>(i)].My_UI_Flag,
                         menu::kLockMark, locked);
  }
  if (store != nullptr && !store->HasKey(keys::kCurrentFlag)) {
    menu::Store(engine(), keys::kCurrentFlag, keys::kNoFlag);
  }
  if (store != nullptr && !store->HasKey(keys::kFlagSelected)) {
    menu::Store(engine(), keys::kFlagSelected, "No");
  }
  // Gets the list size along with the store, so the restored flag can be checked against the
  // entries that exist; kNoFlag leads to the neutral icons below.
  const int flying =
      store != nullptr
          ? StoredFlyingFlag(*store, static_cast<int>(CountriesFlagDetails.size()), kLog)
          : keys::kNoFlag;
  if (flying != keys::kNoFlag) {
    VehicleFlagsOnOff(true);
    Mark(flying, true);
    ChangeFlag();
    SetCountryBtnIcons(false, true);
  } else {
    VehicleFlagsOnOff(false);
    SetCountryBtnIcons(true, false);
  }
}

void FlagManager::Mark(int index, bool marked) {
  if (InList(index)) {
    menu::ShowEntryChild(CountriesFlagDetails[static_cast<std::size_t>(index)].My_UI_Flag,
                         menu::kChosenMark, marked);
  }
}

void FlagManager::VehicleFlagsOnOff(bool OnOrOff) {
  for (const ObjectRef& flag : Vehicle_Flags) {
    Show(flag, OnOrOff);
  }
}

void FlagManager::ChangeFlag() {
  // Works from the stored index, not from a parameter. An index outside the list or a missing
  // material leaves the previous look in place.
  const int current = CurrentFlag();
  if (!InList(current)) {
    LogWarning(kLog, "flag " + std::to_string(current) + " has no cloth: the flag keeps its look");
    return;
  }
  if (!FlagMaterial) {
    LogError(kLog, "no flag material: the trucks' flags keep their look");
    return;
  }
  const TextureDetails& details = CountriesFlagDetails[static_cast<std::size_t>(current)];
  FlagMaterial->texture = details.MyCountryTexture;
  FlagMaterial->textureScale = details.FlagScale;
  FlagMaterial->textureOffset = details.FlagOffset;
}

// The two icon groups are switched independently. The country picture is refreshed even while
// those icons are being hidden, provided the stored index is in the list.
void FlagManager::SetCountryBtnIcons(bool FlagIcon, bool CountryFlagIcon) {
  const int current = CurrentFlag();
  for (const ObjectRef& icon : CountryBtnCountryFlagIcon) {
    Show(icon, CountryFlagIcon);
    if (InList(current)) {
      menu::SetSprite(
          icon, menu::SpriteOf(CountriesFlagDetails[static_cast<std::size_t>(current)].My_UI_Flag));
    }
  }
  for (const ObjectRef& icon : CountryBtnFlagIcon) {
    Show(icon, FlagIcon);
  }
}

// A tap has four outcomes: a locked flag opens the ad popup, the flying flag comes down, the same
// flag taken down earlier goes up again, and a different flag replaces the current one.
void FlagManager::SelectFlag(int flagindex) {
  if (!InList(flagindex)) {
    LogWarning(kLog, "flag " + std::to_string(flagindex) + " is not in the list: ignored");
    return;
  }
  const TextureDetails& details = CountriesFlagDetails[static_cast<std::size_t>(flagindex)];
  if (StoredString(engine(), keys::IsFlagUnlocked(flagindex)) == "No") {
    Show(FlagAdPopUp, true);
    Show(FlagPopUp, false);
    // Kept for FlagRewardedOrNotCo, which is told whether the ad paid out but not which flag it
    // was for.
    LockedFlagIndexForAd = flagindex;
    menu::SetSprite(FlagAdPopUpTitleFlag, menu::SpriteOf(details.My_UI_Flag));
    return;
  }
  const int current = CurrentFlag();
  if (flagindex == current) {
    if (StoredString(engine(), keys::kFlagSelected) != "No") {
      // The flying flag tapped again comes down; the choice is kept for the next tap.
      VehicleFlagsOnOff(false);
      Mark(flagindex, false);
      menu::Store(engine(), keys::kFlagSelected, "No");
      SetCountryBtnIcons(true, false);
      return;
    }
    // The index is already stored in this case, so just the flags and the mark have to come back.
    VehicleFlagsOnOff(true);
    Mark(flagindex, true);
  } else {
    VehicleFlagsOnOff(false);
    // current still holds the previous choice, read before the store is overwritten below. Mark
    // ignores it when it is not in the list.
    Mark(current, false);
    Mark(flagindex, true);
    menu::Store(engine(), keys::kCurrentFlag, flagindex);
    VehicleFlagsOnOff(true);
  }
  menu::Store(engine(), keys::kFlagSelected, "Yes");
  // This and the icon update look the index up in the store, so they follow the write of
  // kCurrentFlag.
  ChangeFlag();
  SetCountryBtnIcons(false, true);
}

void FlagManager::UnlockFlag() {
  AdsServiceOf(engine()).ShowRewardedVideoFor("CountryFlag");
}

void FlagManager::FlagPopUpOnOff(bool OnOrOff) {
  Show(FlagPopUp, OnOrOff);
}

void FlagManager::CloseFlagAdPopUp() {
  Show(FlagPopUp, true);
  Show(FlagAdPopUp, false);
}

Task FlagManager::FlagRewardedOrNotCo(bool adresult) {
  // Copied because the field is cleared on success while the index is still needed for the lock
  // and the selection.
  const int index = LockedFlagIndexForAd;
  if (!InList(index)) {
    // No locked flag was chosen for this ad: nothing to unlock, nothing stored.
    LogWarning(kLog, "a flag ad result arrived with no locked flag waiting for it: ignored");
    // This early exit bypasses ShowAdResult, which closes the request on the other paths.
    AdsServiceOf(engine()).SetRewardedAdFor("None");
    co_return;
  }
  // A failed ad short-circuits and leaves the store alone. A write that is not kept also counts as
  // failure, and the remembered index then stays set, so another ad can be watched for the same
  // flag.
  const bool unlocked = adresult && menu::StoreUnlock(engine(), keys::IsFlagUnlocked(index));
  if (unlocked) {
    LockedFlagIndexForAd = -1;
    menu::ShowEntryChild(CountriesFlagDetails[static_cast<std::size_t>(index)].My_UI_Flag,
                         menu::kLockMark, false);
    // With a flag already flying, SelectFlag makes the swap and clears the old mark; it finds the
    // new flag unlocked because StoreUnlock has run. With none flying there is no old mark to
    // clear, so the steps are done here directly.
    if (StoredString(engine(), keys::kFlagSelected) == "Yes") {
      SelectFlag(index);
    } else {
      Mark(index, true);
      menu::Store(engine(), keys::kCurrentFlag, index);
      VehicleFlagsOnOff(true);
      menu::Store(engine(), keys::kFlagSelected, "Yes");
      ChangeFlag();
      SetCountryBtnIcons(false, true);
    }
    menu::PlayClip(FlagSfx, UnlockedSfx);
    Show(FlagAdPopUp, false);
    Show(FlagPopUp, true);
    co_await menu::ShowAdResult(engine(), RewardedOrNotInfoPanel, RewardedOrNotInfoPanelText,
                                kFlagUnlockedText, kUnlockedSeconds);
  } else {
    menu::PlayClip(FlagSfx, ErrorSfx);
    co_await menu::ShowAdResult(engine(), RewardedOrNotInfoPanel, RewardedOrNotInfoPanelText,
                                menu::kNoRewardText, kErrorSeconds);
  }
}

void RegisterFlagManagerOperations(OperationRegistry& registry) {
  const std::string type(FlagManager::kTypeName);
  registry.Register(type, "SelectFlag", &FlagManager::SelectFlag);
  registry.Register(type, "UnlockFlag", &FlagManager::UnlockFlag);
  registry.Register(type, "FlagPopUpOnOff", &FlagManager::FlagPopUpOnOff);
  registry.Register(type, "CloseFlagAdPopUp", &FlagManager::CloseFlagAdPopUp);
  registry.Register(type, "ChangeFlag", &FlagManager::ChangeFlag);
  registry.RegisterSequence(type, "FlagRewardedOrNotCo", &FlagManager::FlagRewardedOrNotCo);
}

}  // namespace bv
