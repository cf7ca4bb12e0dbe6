#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"
#include "platform/render/material.h"

namespace bv {

class OperationRegistry;

/// One country flag of the menu's list.
struct TextureDetails {
  /// The flag's entry in the list: its image shows the flag, child 1 is the chosen mark and
  /// child 2 the lock.
  ObjectRef My_UI_Flag;
  /// Name of the cloth texture.
  std::string MyCountryTexture;
  /// Texture scale and offset of the flag on the cloth (uv * scale + offset).
  glm::vec2 FlagScale{1.0F};
  glm::vec2 FlagOffset{0.0F};
};

/// The menu's country flags: each is unlocked by one rewarded ad ("CountryFlag"), and the
/// chosen one flies on every truck until the player taps it again. The choice and the
/// unlocks live in the settings store ("CurrentFlag", "FlagSelected", "IsFlag<i>Unlocked");
/// the cloth look goes to `FlagMaterial`, which the trucks of the level share. Waits are real
/// seconds.
class FlagManager final : public Component {
  BV_COMPONENT(FlagManager)

 public:
  static constexpr double kUnlockedSeconds = 4.0;
  static constexpr double kErrorSeconds = 2.0;

  /// The flags; the index in this list is the flag's number in the store.
  std::vector<TextureDetails> CountriesFlagDetails;
  /// The flags on the menu's display trucks.
  std::vector<ObjectRef> Vehicle_Flags;
  MaterialPtr FlagMaterial;
  /// The flag button's neutral icons (shown while no flag flies) and its country icons (an
  /// image each, showing the flying flag).
  std::vector<ObjectRef> CountryBtnFlagIcon;
  std::vector<ObjectRef> CountryBtnCountryFlagIcon;
  ObjectRef FlagPopUp;
  ObjectRef FlagAdPopUp;
  /// The unlock popup's picture of the locked flag.
  ObjectRef FlagAdPopUpTitleFlag;
  /// The object whose AudioSource plays the two clips.
  ObjectRef FlagSfx;
  std::string UnlockedSfx = "Unlocked";
  std::string ErrorSfx = "Error";
  ObjectRef RewardedOrNotInfoPanel;
  ObjectRef RewardedOrNotInfoPanelText;
  /// The flag whose unlock is being paid for; -1 while none.
  std::int32_t LockedFlagIndexForAd = -1;

  void SelectFlag(int flagindex);
  void UnlockFlag();
  void FlagPopUpOnOff(bool OnOrOff);
  void CloseFlagAdPopUp();
  /// Puts the current flag's cloth texture, scale and offset on `FlagMaterial`.
  void ChangeFlag();
  Task FlagRewardedOrNotCo(bool adresult);

  void Start() override;

 private:
  void VehicleFlagsOnOff(bool OnOrOff);
  void SetCountryBtnIcons(bool FlagIcon, bool CountryFlagIcon);
  void Mark(int index, bool marked);
  bool InList(int index) const;
  int CurrentFlag() const;
};

/// The flag-unlocked message.
inline constexpr const char* kFlagUnlockedText =
    "<color=lime>CONGRATULATIONS</color>\n<size=35> Your country flag is unlocked.\nShare video "
    "or picture of your\ntruck with your country flag\non social media\n</size>";

/// Registers FlagManager's bound operations and its result sequence.
void RegisterFlagManagerOperations(OperationRegistry& registry);

}  // namespace bv
