#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class OperationRegistry;

/// The game's own full-screen promotion over the menu: the picture of the entry the
/// promotion manager prepared, which opens its store page when tapped, and a close button
/// that works only after a countdown in real seconds. After each tap or close it asks the
/// manager for a fresh entry. With ads removed at its start it stays switched off.
class CPInterstitialAd final : public Component {
  BV_COMPONENT(CPInterstitialAd)

 public:
  bool UseCountdownToCloseAd = true;
  /// Real seconds before closing is allowed.
  float CountdownTime = 3.0F;
  /// Objects of the panel: the backdrop (an Image, switched on and off), the holder of
  /// the promotion, its picture (an Image), the picture's button, the close button, the
  /// close mark and the countdown's text.
  ObjectRef BgImage;
  ObjectRef AdHolder;
  ObjectRef AdImage;
  ObjectRef AdBtn;
  ObjectRef AdCloseBtn;
  ObjectRef CloseIcon;
  ObjectRef CountdownText;
  std::string AdStoreLink;
  bool IsAdCloseableNow = false;
  /// A promotion is prepared and not yet shown.
  bool IsAdLoaded = false;

  /// Ads are not removed and a promotion is prepared.
  bool CanShowAd() const;
  /// Shows the prepared promotion; does nothing with ads removed or nothing prepared.
  void ShowAd();
  /// The countdown is running.
  bool IsCountingDown() const { return IsSequenceRunning("CountdownCo"); }

  void Start() override;
  void OnDestroy() override;

  /// The sprite name of the picture, held in the texture library only while this panel
  /// (the menu's) exists.
  static constexpr const char* kSpriteName = "promo/fullscreen";

 private:
  void BeforeAdLoadSetup();
  void OnAdClick();
  void OnAdClose();
  Task CheckForInterstitialAdCo();
  Task CountdownCo();
  void AskForNextPromotion();
};

/// Registers "ShowAd" under the type "CPInterstitialAd".
void RegisterCPInterstitialAdOperations(OperationRegistry& registry);

}  // namespace bv
