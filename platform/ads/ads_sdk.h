#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace bv {

/// The three full-screen ad formats of the ads SDK.
enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial };

std::string_view AdFormatName(AdFormat format);

/// Why a load or a show did not work, as the SDK reports it.
struct AdError {
  int code = 0;
  std::string message;
};

/// An ad request. The game always sends an empty one; extras exist for targeting keys that
/// an SDK adapter may need.
struct AdRequest {
  std::map<std::string, std::string> extras;
};

/// What the SDK applies to every request it sends.
struct RequestConfiguration {
  /// Highest content rating the SDK may serve ("G", "PG", "T", "MA").
  std::string maxAdContentRating;
  bool tagForChildDirectedTreatment = false;
  bool tagForUnderAgeOfConsent = false;
};

/// The SDK's report when it has started.
struct InitializationStatus {
  /// Whether every mediation adapter reported ready; the game starts loading either way.
  bool allAdaptersReady = true;
};

/// Banner size in the SDK's units (density-independent pixels).
struct AdSize {
  int width = 320;
  int height = 50;
  /// The SDK's anchored adaptive banner: `width` is the screen width, the SDK picks the height.
  bool anchoredAdaptive = false;

  static AdSize Banner() { return {320, 50, false}; }
  static AdSize MediumRectangle() { return {300, 250, false}; }
  static AdSize Custom(int w, int h) { return {w, h, false}; }
  static AdSize AnchoredAdaptive(int screenWidth) { return {screenWidth, 50, true}; }
  bool operator==(const AdSize&) const = default;
};

/// Where the SDK places a banner. The SDK's own order, not the game's slot enumeration.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

std::string_view AdPositionName(AdPosition position);

/// A loaded full-screen ad. Shared between its owner and the SDK while it is on screen, so
/// an owner may drop it from inside one of its own events.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;

  virtual AdFormat format() const = 0;
  virtual const std::string& unitId() const = 0;
  /// False once shown, destroyed, or expired.
  virtual bool CanShowAd() const = 0;
  /// Puts the ad on screen. For rewarded formats `onUserEarnedReward` runs (on the main
  /// thread) when the player has earned the reward; interstitials ignore it.
  virtual void Show(std::function<void()> onUserEarnedReward) = 0;
  /// Releases the ad; it can no longer be shown and raises no further events.
  virtual void Destroy() = 0;

  /// Raised when the player has closed the ad.
  std::function<void()> OnAdFullScreenContentClosed;
  /// Raised when Show could not put the ad on screen.
  std::function<void(const AdError&)> OnAdFullScreenContentFailed;
};

/// Answers a load once: an ad and no error, or no ad and an error.
using AdLoadCallback =
    std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

/// A banner view of the SDK at a fixed place and size. Creating it sends no request.
class BannerView {
 public:
  virtual ~BannerView() = default;

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  /// Removes the view; it raises no further events.
  virtual void Destroy() = 0;

  /// Raised when a request of this view found no ad.
  std::function<void(const AdError&)> OnBannerAdLoadFailed;
};

/// The mobile ads SDK as the game uses it. A phone build puts a real SDK adapter behind this;
/// the desktop build uses SimulatedAdNetwork. Every callback and event runs on the main thread
/// once SetRaiseAdEventsOnMainThread(true) was called.
class AdsSdk {
 public:
  virtual ~AdsSdk() = default;

  virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
  virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  /// CCPA status for the mediation partner's adapter: whether personalised ads may be sold.
  virtual void SetAdapterCcpaConsent(bool consent) = 0;
  /// GDPR status for the mediation partner's adapter, with the consent message version.
  virtual void SetAdapterGdprConsent(bool consent, std::string_view messageVersion) = 0;
  /// Starts the SDK; `onComplete` runs once when it is initialised.
  virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
  /// Loads an ad of `format` for `unitId`; `done` runs exactly once.
  virtual void LoadAd(AdFormat format, std::string_view unitId, const AdRequest& request,
                      AdLoadCallback done) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(std::string_view unitId, AdSize size,
                                                       AdPosition position) = 0;
};

}  // namespace bv
