#pragma once

#include <string>

namespace bv {

class Engine;

/// What the start-up flow and the promotions ask of the ad manager, so they need not link
/// it: interstitials at the fixed points of the flow, the banner slots, the consent steps
/// and the remove-ads state. The run binds it to the ad manager as an engine service.
class AdsService {
 public:
  virtual ~AdsService() = default;

  /// Shows an interstitial if one can be shown (true: the special unit first).
  virtual void ShowInterstitial(bool special) = 0;
  /// True once the flow started by the last ShowInterstitial is over.
  virtual bool MoveOnAfterAd() const = 0;
  /// Banner slots by index; an invalid index does nothing.
  virtual void ShowBanner(int index) = 0;
  virtual void HideBanner(int index) = 0;
  /// Starts the ads SDK once the privacy terms are accepted.
  virtual void InitializeAdSdk(bool personalizationAllowed) = 0;
  virtual void ShowPrivacyPolicy() = 0;
  /// Shows or hides the popup the game waits behind while the network is unreachable.
  virtual void SetNoInternetPopupActive(bool active) = 0;
  /// True while ads are removed for this run.
  virtual bool GetRemoveAdsStatus() const = 0;
  /// Removes banners and interstitials until the game is closed.
  virtual void RemoveAdsFromGame() = 0;
  /// Rewarded ads still to watch before ads are removed (kept in memory for the run).
  virtual int RemoveAdsRemainingAds() const = 0;
  virtual void SetRemoveAdsRemainingAds(int count) = 0;
  /// Stores the reward key and shows a rewarded video ad, special unit first; the outcome
  /// reaches the requester's result sequence through the reward dispatch.
  virtual void ShowRewardedVideoFor(const std::string& rewardKey) = 0;
  /// The reward key of the rewarded ad asked for last; "None" once its result was handled.
  virtual std::string RewardedAdFor() const = 0;
  /// A result sequence closes its request with "None".
  virtual void SetRewardedAdFor(const std::string& rewardKey) = 0;
  /// True once the game may run offline for good.
  virtual bool GameOfflineStatus() const = 0;
  /// Starts the ad manager's connection watch: the game waits behind the no-internet popup
  /// until the network is reachable.
  virtual void StartConnectionWatch() = 0;
};

/// The engine's ads service. Without one the error is logged and a service without ads is
/// returned: nothing is shown, every ad flow moves on at once and ads are not removed.
AdsService& AdsServiceOf(Engine& engine);

/// Installs that service without ads on purpose (a scene run on its own, such as a test of
/// the trucks): every ad flow moves on at once and nothing is logged.
void InstallNoAdsService(Engine& engine);

}  // namespace bv
