#include "core/ads_service.h"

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
};

}  // namespace

AdsService& AdsServiceOf(Engine& engine) {
  if (AdsService* service = engine.GetService<AdsService>()) {
    return *service;
  }
  LogError("ads", "no ads service is installed: the game goes on without ads");
  static NoAdsService none;
  return none;
}

}  // namespace bv
