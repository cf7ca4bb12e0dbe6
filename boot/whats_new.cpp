/*
 * Reveals the play button after a delay; pressing it runs a sequence that shows an interstitial
 * and then loads the next scene.
 */
#include "boot/whats_new.h"

#include "boot/startup_keys.h"
#include "core/ads_service.h"

namespace bv {

void WhatsNew::Start() {
  Invoke("EnableAcceptBtn", kOfferAfterSeconds, [this] { EnableAcceptBtn(); });
}

void WhatsNew::EnableAcceptBtn() {
  if (GameObject* waiting = WaitingObj.get()) {
    waiting->SetActive(false);
  }
  if (GameObject* play = PlayBtnObj.get()) {
    play->SetActive(true);
  }
}

void WhatsNew::LoadNextScene() {
  // The sequence name is the guard, so it must match the one passed to StartSequence below.
  if (IsSequenceRunning("LoadNextScene_Co")) {
    return;
  }
  StartSequence("LoadNextScene_Co", LoadNextScene_Co());
}

Task WhatsNew::LoadNextScene_Co() {
  co_await WaitSeconds(1.0);
  AdsServiceOf(engine()).ShowInterstitial(true);
  Engine* eng = &engine();
  // Holds back the scene change until the ad service lets the game move on.
  co_await WaitUntil([eng] { return AdsServiceOf(*eng).MoveOnAfterAd(); });
  co_await WaitSeconds(1.0);
  engine().LoadScene(startup_scenes::kLoading);
}

}  // namespace bv
