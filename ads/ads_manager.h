#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/banner_ad.h"
#include "platform/ads/ads_sdk.h"
#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class GameConfig;
class OperationRegistry;

/// The one owner of everything the game does with the ads SDK: starts it after consent, keeps
/// one loaded ad per full-screen unit with a growing back-off on failures, shows interstitials
/// at the fixed points of the flow, dispatches rewarded-ad results to the requester, drives the
/// banner slots, holds the ads-removed state, counts play time towards offline play and stops
/// the game behind the no-internet popup. Lives across scene loads; one per run.
///
/// Services read from the engine: AdsSdk (no SDK: every ad is unavailable), SettingsStore,
/// NetworkReachability, SystemServices and AdTelemetry when present.
class AdsManager final : public Component {
  BV_COMPONENT(AdsManager)

 public:
  /// Play time in seconds after which the game may run offline for good.
  static constexpr int kOfflinePlaySeconds = 1500;
  /// A unit that fails n times in a row is loaded again after 2^min(n, this) game seconds.
  static constexpr int kMaxBackOffExponent = 6;
  /// How often the play-time count is stored while the game runs, in game seconds.
  static constexpr int kGameplayTimeSaveIntervalSeconds = 60;

  // Configured (set by the scene that places the manager; read only).
  std::vector<BannerAd> bannerAd;
  std::string InterstitialAdId;
  std::string InterstitialSpecialAdId;
  std::string RewardedAdId;
  std::string RewardedSpecialAdId;
  std::string RewardedInterstitialAdId;
  std::string RewardedInterstitialSpecialAdId;
  /// Shown during the second before an interstitial.
  ObjectRef AdMayAppearPanel;
  std::string PrivacyPolicyLink;
  /// Shown while the game waits for a network connection; the consent scene uses it too.
  ObjectRef NoInternetPopup;

  /// Reward key of the current rewarded-ad request; "None" while none is open.
  std::string RewardedAdFor = "None";
  /// Rewarded ads still to watch before ads are removed (held in memory only).
  int removeadsremainingads = 3;

  /// The manager; creates a persistent, unconfigured one named "AdsManager" when none exists.
  static AdsManager& Instance(Engine& engine);
  /// The existing manager, or null.
  static AdsManager* Existing() { return instance; }

  /// Copies the unit ids, banner slots and privacy link from the configured values
  /// (keys named as the fields; "BannerAds" is a list of {BannerAdId, Banner_Position,
  /// BannerSize}).
  void ApplyConfig(const GameConfig& config);

  /// Starts the ads SDK; called once per run after the privacy terms were accepted.
  void InitializeAdSdk(bool IsAdsPersonalizationAllowed);

  // Interstitials.
  /// Shows an interstitial if one can be shown: true tries the special unit first, then the
  /// regular one; false the regular unit only. MoveOnAfterAd() is false on return unless no
  /// ad will be shown.
  void ShowInterstitial(bool _isSpecialInterstitial);
  /// True once the flow started by the last ShowInterstitial is over.
  bool MoveOnAfterAd() const { return IsMoveOn; }
  void LoadInterstitialAd();
  void LoadInterstitialSpecialAd();

  // Rewarded ads: set RewardedAdFor, then ask; the result reaches the requester's sequence.
  void ShowRewardedVideoAd(bool _isSpecialRewarded);
  void ShowRewardedInterstitialAd(bool _isSpecialRewardedInter);
  /// Runs once when the rewarded ad of the next request is closed before its reward was
  /// earned (no result is dispatched then, so a requester that hid its screen learns that
  /// the flow is over). Any result of the request, or a later request, clears it.
  void SetClosedWithoutRewardHandler(std::function<void()> handler);
  /// True while either rewarded-interstitial ad object is missing (not whether it can be
  /// shown). A failed level offers the skip by ad only when this is false.
  bool IsRewardedInterstitialAdNull() const;

  // Banner slots by index; nothing happens while ads are removed or for an invalid index.
  void ShowBanner(int BannerIndex);
  void HideBanner(int BannerIndex);
  void DestroyBanner(int BannerIndex);

  // Remove-ads state (lasts until the game is closed).
  void RemoveAdsFromGame();
  void ResetRemoveAds();
  bool GetRemoveAdsStatus() const;

  /// True once offline play is permitted (1500 s of play in total reached).
  bool GameOfflineStatus() const;
  /// Stops the game behind NoInternetPopup until the network is reachable. Started on the
  /// manager by the scenes that need the network.
  Task CheckInternetConnectionCo();
  void ShowPrivacyPolicy();

  /// The app went to the background (true) or came back (false); stores the play time.
  void OnApplicationPause(bool paused) override;
  /// The app lost (false) or regained (true) focus; stores the play time on a loss.
  void OnApplicationFocus(bool focused) override;
  /// Stores the play-time count while offline play is not yet reached.
  void SaveGameplayTime();
  /// Cumulative play time in whole seconds.
  int currentGameplayTime() const { return currentgameplaytime; }

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  enum class Unit {
    Interstitial,
    InterstitialSpecial,
    Rewarded,
    RewardedSpecial,
    RewardedInterstitial,
    RewardedInterstitialSpecial,
  };

  bool IsInternetReachable() const;
  bool IsInterstitialAdReadyToShow() const;
  bool IsInterstitialSpecialAdReadyToShow() const;
  void LoadRewardedAd();
  void LoadRewardedSpecialAd();
  void LoadRewardedInterstitialAd();
  void LoadRewardedInterstitialSpecialAd();

  // The six full-screen units share one loader, one retry rule and one set of event handlers.
  static AdFormat FormatOf(Unit unit);
  static const char* LoaderName(Unit unit);
  static bool IsInterstitial(Unit unit) {
    return unit == Unit::Interstitial || unit == Unit::InterstitialSpecial;
  }
  const std::string& IdOf(Unit unit) const;
  std::shared_ptr<FullScreenAd>& AdOf(Unit unit);
  const std::shared_ptr<FullScreenAd>& AdOf(Unit unit) const;
  int& AttemptsOf(Unit unit);
  bool IsReady(Unit unit) const;
  void LoadUnit(Unit unit);
  void OnUnitLoaded(Unit unit, std::shared_ptr<FullScreenAd> ad, bool failed);
  void OnAdClosed(Unit unit, const FullScreenAd* ad);
  void OnAdFailedToShow(Unit unit, const FullScreenAd* ad);
  /// Shows the unit's ad; false when the field is empty.
  bool ShowUnit(Unit unit, std::function<void()> onReward);
  /// ShowUnit for an interstitial, with an error from the SDK turned into false.
  bool ShowInterstitialUnit(Unit unit);
  void OnSdkInitialized();

  struct RewardedCrumbs {
    const char* special;
    const char* specialShow;
    const char* regular;
    const char* regularShow;
    const char* notAvailable1;
    const char* notAvailable2;
    const char* notAvailable3;
  };
  void ShowRewardedFormat(bool special, Unit specialUnit, Unit regularUnit,
                          const RewardedCrumbs& crumbs);
  void AfterAd();
  void RewardedVideoAdResult(bool result);
  void Breadcrumb(const char* key, const char* value);
  AdsSdk* sdk() const;
  void BindBanners();

  Task InterstitialHandler(bool special);
  Task OfflineCountdownCo();

  std::shared_ptr<FullScreenAd> interstitialAd;
  std::shared_ptr<FullScreenAd> interstitialSpecialAd;
  std::shared_ptr<FullScreenAd> rewardedAd;
  std::shared_ptr<FullScreenAd> rewardedSpecialAd;
  std::shared_ptr<FullScreenAd> rewardedInterstitialAd;
  std::shared_ptr<FullScreenAd> rewardedInterstitialSpecialAd;

  bool IsAdRemoved = false;
  int currentgameplaytime = 0;
  int ReloadInterstitialAdAttempts = 0;
  int ReloadInterstitialSpecialAdAttempts = 0;
  bool IsMoveOn = false;
  int ReloadRewardedAdAttempts = 0;
  int ReloadRewardedSpecialAdAttempts = 0;
  int ReloadRewardedInterstitialAdAttempts = 0;
  int ReloadRewardedInterstitialSpecialAdAttempts = 0;

  // Guards the handlers of a shown or loading ad against a manager that is gone.
  std::shared_ptr<AdsManager*> self_ = std::make_shared<AdsManager*>(this);
  bool isPrimary_ = false;
  bool sdkStarted_ = false;
  bool counterStarted_ = false;
  int secondsSinceSave_ = 0;
  // An ad on screen is not destroyed by a reload of its unit: its closed or failed event
  // must still arrive, or the caller waiting on MoveOnAfterAd would wait for ever.
  std::shared_ptr<FullScreenAd> onScreen_;
  std::function<void()> closedWithoutReward_;

  static AdsManager* instance;
};

/// Registers the public operations and sequences of "AdsManager" and "AutoAd".
void RegisterAdsOperations(OperationRegistry& registry);

}  // namespace bv
