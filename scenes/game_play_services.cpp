/*
 * Connects the PlayServices interface used during play to the ads manager, the analytics manager
 * and the system services. Calls are passed on to managers fetched through the engine each time,
 * so this object keeps no state but the engine pointer. InstallPlayServices has to run before play
 * code asks the engine for PlayServices.
 */
#include "scenes/game_play_services.h"

#include <memory>

#include "ads/ads_manager.h"
#include "analytics/analytics_manager.h"
#include "core/play_services.h"
#include "platform/engine/engine.h"
#include "platform/system/system_services.h"

namespace bv {
namespace {

class GamePlayServices final : public PlayServices {
 public:
  explicit GamePlayServices(Engine& engine) : engine_(&engine) {}

  bool IsRewardedInterstitialAdNull() const override {
    return Ads().IsRewardedInterstitialAdNull();
  }
  // The reward key and the closed handler are stored on the manager before the ad is shown, so
  // both are in place whenever the ad reports back. They are single values there, so a later
  // request replaces the key of an earlier one.
  void ShowRewardedInterstitialFor(const std::string& rewardKey,
                                   std::function<void()> onClosedWithoutReward) override {
    AdsManager& ads = Ads();
    ads.RewardedAdFor = rewardKey;
    ads.SetClosedWithoutRewardHandler(std::move(onClosedWithoutReward));
    ads.ShowRewardedInterstitialAd(true);
  }
  // Sets the same key and handler as the interstitial version, in the same order; only the kind of
  // ad differs.
  void ShowRewardedVideoFor(const std::string& rewardKey,
                            std::function<void()> onClosedWithoutReward) override {
    AdsManager& ads = Ads();
    ads.RewardedAdFor = rewardKey;
    ads.SetClosedWithoutRewardHandler(std::move(onClosedWithoutReward));
    ads.ShowRewardedVideoAd(true);
  }

  void MostPlayedLevel(const std::string& mode, const std::string& level) override {
    Analytics().MostPlayedLevel(mode, level);
  }
  void MostCompleteLevel(const std::string& mode, const std::string& level) override {
    Analytics().MostCompleteLevel(mode, level);
  }
  void MostFailedLevel(const std::string& mode, const std::string& level) override {
    Analytics().MostFailedLevel(mode, level);
  }
  void ModeLevelLikeDislike(const std::string& mode, const std::string& level,
                            const std::string& likeOrDislike) override {
    Analytics().ModeLevelLikeDislike(mode, level, likeOrDislike);
  }

  void OpenAddress(const std::string& address) override {
    // Without registered system services the request is dropped silently.
    if (auto* system = engine_->GetService<SystemServices>()) {
      system->OpenAddress(address);
    }
  }

 private:
  // The managers outlive scene loads; Instance makes one when a level is started without
  // the start-up scenes (tests, --route-level).
  AdsManager& Ads() const { return AdsManager::Instance(*engine_); }
  AnalyticsManager& Analytics() const { return AnalyticsManager::Instance(*engine_); }

  // Not owned; the engine must outlive this service.
  Engine* engine_;
};

}  // namespace

void InstallPlayServices(Engine& engine) {
  engine.SetService<PlayServices>(std::make_shared<GamePlayServices>(engine));
}

}  // namespace bv
