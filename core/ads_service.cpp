/*
 * Looks up the engine's ads service and falls back to one that does nothing, so callers get a
 * reference and need no null check. The silent service reports ad flows as over and the game as
 * offline, and remembers just the reward key. InstallNoAdsService registers the same class up
 * front, so the lookup finds it and logs nothing.
 */
#include "core/ads_service.h"

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bv {
namespace {

class NoAdsService final : public AdsService {
 public:
  void ShowInterstitial(bool) override {}
  bool MoveOnAfterAd() const override { return true; }
  void ShowBanner(int) override {}
  void HideBanner(int) override {}
  void InitializeAdSdk(bool) override {}
  void ShowPrivacyPolicy() override {}
  void SetNoInternetPopupActive(bool) override {}
  bool GetRemoveAdsStatus() const override { return false; }
  void RemoveAdsFromGame() override {}
  int RemoveAdsRemainingAds() const override { return 0; }
  void SetRemoveAdsRemainingAds(int) override {}
  void ShowRewardedVideoFor(const std::string&) override {}
  std::string RewardedAdFor() const override { return rewardedAdFor_; }
  void SetRewardedAdFor(const std::string& rewardKey) override { rewardedAdFor_ = rewardKey; }
  bool GameOfflineStatus() const override { return true; }
  void StartConnectionWatch() override {}

 private:
  std::string rewardedAdFor_ = "None";
};

}  // namespace

AdsService& AdsServiceOf(Engine& engine) {
  if (AdsService* service = engine.GetService<AdsService>()) {
    return *service;
  }
  LogError("ads", "no ads service is installed: the game goes on without ads");
  // Built on the first miss and shared by later ones, so a reward key set by one caller is seen by
  // the next.
  static NoAdsService none;
  return none;
}

void InstallNoAdsService(Engine& engine) {
  engine.SetService<AdsService>(std::make_shared<NoAdsService>());
}

}  // namespace bv
