#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class OperationRegistry;

/// The menu's steering-wheel skins for the on-screen wheel of a level: the last skin is
/// free, each other one is unlocked by one rewarded ad ("SteeringWheel"). Some skin is
/// always chosen ("CurrentSteeringWheel", 5 on a first start); the unlocks are stored as
/// "IsSteeringWheel<i>Unlocked". Waits are real seconds.
class SteeringWheelManager final : public Component {
  BV_COMPONENT(SteeringWheelManager)

 public:
  static constexpr double kUnlockedSeconds = 4.0;
  static constexpr double kErrorSeconds = 2.0;

  /// The skin entries, by skin number: an image showing the skin, child 1 the chosen mark,
  /// child 2 the lock. The level's wheel lists the same skins in the same order.
  std::vector<ObjectRef> UI_SteeringWheels;
  /// The preview of the chosen skin.
  ObjectRef SteeringWheelImage;
  ObjectRef SteeringWheelPopup;
  ObjectRef SteeringWheelAdPopup;
  /// The unlock popup's picture of the locked skin.
  ObjectRef SteeringWheelAdPopUpTitleIcon;
  /// The object whose AudioSource plays the two clips.
  ObjectRef SteeringWheelSfx;
  std::string UnlockedSfx = "Unlocked";
  std::string ErrorSfx = "Error";
  ObjectRef RewardedOrNotInfoPanel;
  ObjectRef RewardedOrNotInfoPanelText;
  /// The skin whose unlock is being paid for; -1 while none.
  std::int32_t LockedSteeringWheelIndexForAd = -1;

  void SelectSteeringWheel(int steeringwheelindex);
  void UnlockSteeringWheel();
  void SteeringWheelPopUpOnOff(bool OnOrOff);
  void CloseSteeringWheelAdPopUp();
  Task SteeringWheelRewardedOrNotCo(bool adresult);

  void Start() override;

 private:
  void Mark(int index, bool marked);
  bool InList(int index) const;
  int Count() const { return static_cast<int>(UI_SteeringWheels.size()); }
};

/// The skin-unlocked message.
inline constexpr const char* kSteeringWheelUnlockedText =
    "<color=lime>CONGRATULATIONS</color>\n<size=35>Steering wheel is unlocked.\nEnjoy truck "
    "driving with\nthis steering wheel</size>";

/// Registers SteeringWheelManager's bound operations and its result sequence.
void RegisterSteeringWheelManagerOperations(OperationRegistry& registry);

}  // namespace bv
