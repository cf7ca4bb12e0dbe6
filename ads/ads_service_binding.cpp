/*
 * Adapts the AdsService interface to AdsManager, so callers that know only the interface drive the
 * real manager. Each call looks the manager up through the stored engine pointer and passes on to
 * one of its methods or public fields. Nothing else is kept here, so an answer reflects the
 * manager's state at the moment of the call.
 */
#include "ads/ads_service_binding.h"

#include <memory>
#include <string>

#include "ads/ads_manager.h"
#include "core/ads_service.h"
#include "platform/engine/engine.h"

namespace bv {
namespace {

class AdsManagerService final : public AdsService {
 public:
  explicit AdsManagerService(Engine& engine) : engine_(&engine) {}

  void ShowInterstitial(bool special) override { Manager().ShowInterstitial(special); }
  bool MoveOnAfterAd() const override { return Manager().MoveOnAfterAd(); }
  void ShowBanner(int index) override { Manager().ShowBanner(index); }
  void HideBanner(int index) override { Manager().HideBanner(index); }
  void InitializeAdSdk(bool personalizationAllowed) override {
    Manager().InitializeAdSdk(personalizationAllowed);
  }
  void ShowPrivacyPolicy() override { Manager().ShowPrivacyPolicy(); }
  void SetNoInternetPopupActive(bool active) override {
    // The popup reference may be empty; the request is then dropped silently.
    if (GameObject* popup = Manager().NoInternetPopup.get()) {
      popup->SetActive(active);
    }
  }
  bool GetRemoveAdsStatus() const override { return Manager().GetRemoveAdsStatus(); }
  void RemoveAdsFromGame() override { Manager().RemoveAdsFromGame(); }
  int RemoveAdsRemainingAds() const override { return Manager().removeadsremainingads; }
  void SetRemoveAdsRemainingAds(int count) override { Manager().removeadsremainingads = count; }
  void ShowRewardedVideoFor(const std::string& rewardKey) override {
    AdsManager& ads = Manager();
    // The key goes in before the ad is requested, so anything the request sets off already finds
    // it.
    ads.RewardedAdFor = rewardKey;
    ads.ShowRewardedVideoAd(true);
  }
  std::string RewardedAdFor() const override { return Manager().RewardedAdFor; }
  void SetRewardedAdFor(const std::string& rewardKey) override {
    Manager().RewardedAdFor = rewardKey;
  }
  bool GameOfflineStatus() const override { return Manager().GameOfflineStatus(); }
  void StartConnectionWatch() override {
    AdsManager& ads = Manager();
    // The sequence runs on the manager, not on the caller, and is started under its own name.
    ads.StartSequence("CheckInternetConnectionCo", ads.CheckInternetConnectionCo());
  }

 private:
  // Looked up on each call rather than cached, so no manager pointer is held between calls. The
  // engine must outlive this service.
  AdsManager& Manager() const { return AdsManager::Instance(*engine_); }

  Engine* engine_;
};

}  // namespace

void InstallAdsManagerService(Engine& engine) {
  engine.SetService<AdsService>(std::make_shared<AdsManagerService>(engine));
}

}  // namespace bv
