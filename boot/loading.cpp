/*
 * Leads to Main, either after a plain wait or by way of an interstitial.
 */
#include "boot/loading.h"

#include "boot/startup_keys.h"
#include "core/ads_service.h"
#include "core/game_manager.h"

namespace bv {

void Loading::Awake() {
  // Comes before LoadMain, whose waits count game time and would not pass at time scale 0.
  engine().SetTimeScale(1.0);
  StartSequence("LoadMain", LoadMain());
}

Task Loading::LoadMain() {
  if (GameManager::FirstPlay) {
    co_await WaitSeconds(5.0);
    engine().LoadScene(startup_scenes::kMain);
    co_return;
  }
  co_await WaitSeconds(4.0);
  AdsServiceOf(engine()).ShowInterstitial(false);
  Engine* eng = &engine();
  co_await WaitUntil([eng] { return AdsServiceOf(*eng).MoveOnAfterAd(); });
  co_await WaitSeconds(1.0);
  engine().LoadScene(startup_scenes::kMain);
}

}  // namespace bv
