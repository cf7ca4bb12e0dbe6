/*
 * Connects the menu's MenuServices interface to the analytics manager and the promotion ad.
 * InstallMenuServices registers one object with the engine, and its calls look up their target
 * anew instead of keeping it.
 */
#include "scenes/game_menu_services.h"

#include <memory>

#include "analytics/analytics_manager.h"
#include "core/menu_services.h"
#include "platform/engine/engine.h"
#include "promo/cp_interstitial_ad.h"

namespace bv {
namespace {

class GameMenuServices final : public MenuServices {
 public:
  explicit GameMenuServices(Engine& engine) : engine_(&engine) {}

  void MostPlayedMode(const std::string& modename) override {
    Analytics().MostPlayedMode(modename);
  }
  void CustomAdClick(const std::string& adname) override { Analytics().CustomAdClick(adname); }
  // False also when no active ad component is found, so a menu without one simply offers no
  // promotion.
  bool CanShowPromotion() override {
    const CPInterstitialAd* ad = engine_->FindFirstActive<CPInterstitialAd>();
    return ad != nullptr && ad->CanShowAd();
  }
  void ShowPromotion() override {
    // Looked up again, as the ad may have gone since CanShowPromotion; then nothing happens.
    if (CPInterstitialAd* ad = engine_->FindFirstActive<CPInterstitialAd>()) {
      ad->ShowAd();
    }
  }

 private:
  // The manager outlives scene loads; Instance makes one when the menu is opened without
  // the start-up scenes (tests).
  AnalyticsManager& Analytics() const { return AnalyticsManager::Instance(*engine_); }

  // Not owned; the engine must outlive this service.
  Engine* engine_;
};

}  // namespace

void InstallMenuServices(Engine& engine) {
  engine.SetService<MenuServices>(std::make_shared<GameMenuServices>(engine));
}

}  // namespace bv
