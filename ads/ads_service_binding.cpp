#include "ads/ads_service_binding.h"

#include <memory>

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
    if (GameObject* popup = Manager().NoInternetPopup.get()) {
      popup->SetActive(active);
    }
  }
  bool GetRemoveAdsStatus() const override { return Manager().GetRemoveAdsStatus(); }

 private:
  AdsManager& Manager() const { return AdsManager::Instance(*engine_); }

  Engine* engine_;
};

}  // namespace

void InstallAdsManagerService(Engine& engine) {
  engine.SetService<AdsService>(std::make_shared<AdsManagerService>(engine));
}

}  // namespace bv
