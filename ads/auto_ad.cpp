/*
 * Runs the ad-break timer as a coroutine that ticks once a second. Awake makes the configured
 * interval usable and fills the countdown; SetCountdownStatus starts and stops the coroutine.
 * Progress lives in currentAutoAdTime and starttimer, not in the coroutine, which is why a later
 * start can carry on from the same second. At zero the timer starts over when offline; otherwise
 * it slows the game, requests the interstitial and waits for the ad manager.
 */
#include "ads/auto_ad.h"

#include <cmath>
#include <cstdio>

#include "ads/ads_manager.h"
#include "ads/ads_platform.h"
#include "core/game_config.h"
#include "platform/engine/log.h"
#include "platform/ui/text.h"

namespace bv {

namespace {

void SetShown(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.get()) {
    o->SetActive(shown);
  }
}

}  // namespace

// Only stores the number. Awake checks it and fills the countdown from it, so call this first.
void AutoAd::ApplyConfig(const GameConfig& config) {
  AutoAdTime = static_cast<float>(config.GetNumber("AdBreakIntervalSeconds", kDefaultInterval));
}

void AutoAd::Awake() {
  // The countdown tests for exactly 10 seconds left, so the interval must be whole seconds;
  // an interval under one second would break for an ad every frame.
  if (!std::isfinite(AutoAdTime) || AutoAdTime < 1.0F) {
    LogError("ads", "ad-break interval " + std::to_string(AutoAdTime) + " s is not usable; " +
                        std::to_string(static_cast<int>(kDefaultInterval)) + " s used");
    AutoAdTime = kDefaultInterval;
  } else if (std::round(AutoAdTime) != AutoAdTime) {
    LogWarning("ads",
               "ad-break interval " + std::to_string(AutoAdTime) + " s rounded to whole seconds");
    AutoAdTime = std::round(AutoAdTime);
  }
  starttimer = false;
  currentAutoAdTime = AutoAdTime;
}

void AutoAd::SetCountdownStatus(const std::string& countdownstatus) {
  if (countdownstatus == "Start") {
    StartSequence("AutoAdTimerCo", AutoAdTimerCo());
    // "Stop" hides the popup but leaves starttimer set, so a countdown suspended at 6 seconds gets
    // its warning back here.
    if (starttimer) {
      SetShown(AdBreakAlertPopup, true);
    }
  } else if (countdownstatus == "Stop") {
    StopSequence("AutoAdTimerCo");
    if (GameObject* popup = AdBreakAlertPopup.get(); popup != nullptr && popup->activeSelf()) {
      popup->SetActive(false);
    }
  }
}

void AutoAd::ResetAdTimer() {
  starttimer = false;
  currentAutoAdTime = AutoAdTime;
}

void AutoAd::ShowAlertText() {
  GameObject* holder = AdBreakCountDownText.get();
  Text* text = holder != nullptr ? holder->GetComponent<Text>() : nullptr;
  if (text == nullptr) {
    return;
  }
  char seconds[16];
  // Two digits at least, so 9 shows as "09"; 16 bytes hold any int.
  std::snprintf(seconds, sizeof seconds, "%02d", static_cast<int>(currentAutoAdTime));
  text->text = std::string("AD BRAKE IN ") + seconds;
}

Task AutoAd::AutoAdTimerCo() {
  while (true) {
    co_await WaitSeconds(1.0);
    currentAutoAdTime -= 1.0F;
    // The exact comparison works because the interval is whole and each tick takes off 1: from 90,
    // the 80th tick lands on 10.
    if (currentAutoAdTime == kWarningSeconds) {
      SetShown(AdBreakAlertPopup, true);
      starttimer = true;
      ShowAlertText();
    } else if (starttimer) {
      ShowAlertText();
    }
    // Below zero only when stopped in the middle of a break; the break is then still due.
    if (currentAutoAdTime > 0.0F) {
      continue;
    }
    starttimer = false;
    SetShown(AdBreakAlertPopup, false);
    // Offline, the break is skipped before the game is slowed, and a full interval begins.
    if (!AdsNetworkReachable(engine())) {
      currentAutoAdTime = AutoAdTime;
      continue;
    }
    // The scale in force is saved, not assumed to be 1, so the break ends at the speed it began
    // with.
    const double remembered = engine().timeScale();
    engine().SetTimeScale(kBreakTimeScale);
    SetShown(AdBreakPanel, true);
    // Must be real time: at a scale of 1e-4, one scaled second would last 10000 real ones.
    co_await WaitRealSeconds(1.0);
    AdsManager::Instance(engine()).ShowInterstitial(false);
    co_await WaitUntil([this] { return AdsManager::Instance(engine()).MoveOnAfterAd(); });
    starttimer = false;
    currentAutoAdTime = AutoAdTime;
    SetShown(AdBreakPanel, false);
    engine().SetTimeScale(remembered);
  }
}

}  // namespace bv
