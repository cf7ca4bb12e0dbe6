#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

/// The skip offer after a failed run (on the popup SkipChallegnePopUp): counts five real
/// seconds down, "AD Starts In 05" to "AD Starts In 00", then asks for a rewarded-interstitial
/// ad for "SkipLevel" and hides itself. Declining shows the failure panel after 0.1 s.
class SkipLevel final : public Component {
  BV_COMPONENT(SkipLevel)

 public:
  static constexpr int kCountdownSeconds = 5;

  /// The object carrying the level controller.
  ObjectRef playUI;
  /// The object holding the countdown Text.
  ObjectRef CountDownText;

  /// The popup's decline button.
  void NoThanks();

  /// The countdown starts when the popup is first shown.
  void Awake() override;

 private:
  Task RewardedAdPopUpCo();
};

/// Registers SkipLevel's bound operations.
void RegisterSkipLevelOperations(OperationRegistry& registry);

}  // namespace bv
