#pragma once

#include <functional>
#include <string>

namespace bv {

/// What a level scene asks of the ads and analytics managers beyond AdsService, so the level
/// folders need not include them. The game's composition installs one as an engine service;
/// without it a level offers no skip by ad and logs nothing.
class PlayServices {
 public:
  PlayServices() = default;
  PlayServices(const PlayServices&) = delete;
  PlayServices& operator=(const PlayServices&) = delete;
  virtual ~PlayServices() = default;

  // Ads beyond what AdsService offers every scene (interstitials, banners, the connection
  // watch): the skip offer's rewarded-interstitial and the closed-without-reward notice.
  /// True while no rewarded-interstitial ad is at hand.
  virtual bool IsRewardedInterstitialAdNull() const = 0;
  /// Stores the reward key and shows a rewarded-interstitial (or, below, a rewarded video)
  /// ad, special unit first; the outcome reaches the requester's result sequence through the
  /// reward dispatch (false when no ad could be shown). When the player closes the ad without
  /// earning the reward no result comes, and `onClosedWithoutReward` runs instead.
  virtual void ShowRewardedInterstitialFor(const std::string& rewardKey,
                                           std::function<void()> onClosedWithoutReward) = 0;
  virtual void ShowRewardedVideoFor(const std::string& rewardKey,
                                    std::function<void()> onClosedWithoutReward) = 0;

  // Analytics: level events with the mode name and a two-digit level number.
  virtual void MostPlayedLevel(const std::string& mode, const std::string& level) = 0;
  virtual void MostCompleteLevel(const std::string& mode, const std::string& level) = 0;
  virtual void MostFailedLevel(const std::string& mode, const std::string& level) = 0;
  virtual void ModeLevelLikeDislike(const std::string& mode, const std::string& level,
                                    const std::string& likeOrDislike) = 0;

  // System.
  /// Opens a web or store address through the system.
  virtual void OpenAddress(const std::string& address) = 0;
};

}  // namespace bv
