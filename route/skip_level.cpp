/*
 * Runs the skip offer as a sequence with two endings: the countdown runs out and an ad is
 * requested, or the player declines. Both hide the popup and leave the run's outcome to the level
 * controller.
 */
#include "route/skip_level.h"

#include <cstdio>

#include "core/play_services.h"
#include "platform/engine/log.h"
#include "platform/ui/text.h"
#include "route/play_names.h"
#include "route/play_ui.h"

namespace bv {

void SkipLevel::Awake() {
  StartSequence("RewardedAdPopUpCo", RewardedAdPopUpCo());
}

Task SkipLevel::RewardedAdPopUpCo() {
  int seconds = kCountdownSeconds;
  while (true) {
    if (Text* text = CountDownText ? CountDownText->GetComponent<Text>() : nullptr) {
      char line[32];
      std::snprintf(line, sizeof line, "AD Starts In %02d", seconds);
      text->text = line;
    }
    // Tested after the text is written and before the wait, so 00 is shown too: six texts with
    // five waits between them.
    if (seconds == 0) {
      break;
    }
    co_await WaitRealSeconds(1.0);
    --seconds;
  }
  PlayUI* controller = playUI ? playUI->GetComponent<PlayUI>() : nullptr;
  PlayServices* services = engine().GetService<PlayServices>();
  if (services != nullptr) {
    Engine* e = &engine();
    // The callback keeps the id, not the pointer, so a controller destroyed while the ad is open
    // is simply not found.
    const std::uint64_t controllerId = controller != nullptr ? controller->id() : 0;
    // Closed without the reward, no result comes: the run still needs its failure panel.
    services->ShowRewardedInterstitialFor(play::kSkipLevelReward, [e, controllerId] {
      if (auto* c = dynamic_cast<PlayUI*>(e->ComponentById(controllerId))) {
        c->OnSkipAdClosedWithoutReward();
      }
    });
  } else if (controller != nullptr) {
    LogError("play", "no ads in this game: the skip offer ends as an unavailable ad");
    controller->StartSequence("SkipLevelResultCo", controller->SkipLevelResultCo(false));
  }
  gameObject().SetActive(false);
}

void SkipLevel::NoThanks() {
  // Stopped first, so the countdown cannot request an ad after the refusal.
  StopSequence("RewardedAdPopUpCo");
  if (PlayUI* controller = playUI ? playUI->GetComponent<PlayUI>() : nullptr) {
    controller->StartGameOver(PlayUI::kGameOverAfterSkipWait);
  }
  gameObject().SetActive(false);
}

void RegisterSkipLevelOperations(OperationRegistry& registry) {
  registry.Register("SkipLevel", "NoThanks", &SkipLevel::NoThanks);
}

}  // namespace bv
