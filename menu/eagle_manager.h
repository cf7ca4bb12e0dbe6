#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class OperationRegistry;

/// The menu's eagle offer: the eagle that flies along with the truck is unlocked for good by
/// watching a count of rewarded ads ("Eagle"; "EagleAdsRemaining", 2 on a first start, and
/// "IsEagleUnlocked"). While locked, the offer's popup previews the eagles on the display
/// trucks. Waits are real seconds.
class EagleManager final : public Component {
  BV_COMPONENT(EagleManager)

 public:
  static constexpr double kWatchedSeconds = 3.0;
  static constexpr double kErrorSeconds = 2.0;

  /// The eagles on the menu's display trucks.
  std::vector<ObjectRef> Eagles;
  ObjectRef EaglePopUp;
  ObjectRef EagleAdRewardedOrNotPanel;
  /// The menu button that opens the offer.
  ObjectRef EagleBtn;
  /// The object whose AudioSource plays the two clips.
  ObjectRef EagleSfx;
  std::string UnlockedSfx = "EagleCry";
  std::string ErrorSfx = "Error";
  /// The offer's line with the ads still to watch.
  ObjectRef EagleRemainingAdsText;
  ObjectRef EagleAdRewardedOrNotPanelText;

  void AdForEagle();
  void EaglePopUpOnOff(bool OnOrOff);
  Task EagleRewardedOrNotCo(bool result);

  void Awake() override;
  void Start() override;

 private:
  void ShowEagles(bool shown);
};

/// The offer line and the message after a counted ad (`count` with at least two digits).
std::string EagleOfferText(int count);
std::string EagleAdsRemainText(int count);
inline constexpr const char* kEagleUnlockedText =
    "<color=lime>CONGRATULATIONS</color>\n<size=35>Eagle is unlocked\nEnjoy driving along "
    "eagle</size>";

/// Registers EagleManager's bound operations and its result sequence.
void RegisterEagleManagerOperations(OperationRegistry& registry);

}  // namespace bv
