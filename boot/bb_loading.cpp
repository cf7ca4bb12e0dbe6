/*
 * Runs a coroutine that shows two ad banners, locks the Play button and rewrites a label once per
 * second until the button is released. Object references that are not set are skipped, so the
 * countdown runs even on an incomplete panel. A click on Play also hides the banners, through a
 * listener added before the countdown.
 */
#include "boot/bb_loading.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/ads_service.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace bv {
namespace {

void SetActiveIfSet(const ObjectRef& object, bool active) {
  if (GameObject* o = object.get()) {
    o->SetActive(active);
  }
}

std::string TwoDigits(std::int32_t value) {
  // 16 bytes hold every 32-bit value: at most 11 characters and the terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

}  // namespace

Button* BBLoading::PlayButton() const {
  GameObject* o = PlayBtn.get();
  return o != nullptr ? o->GetComponent<Button>() : nullptr;
}

Text* BBLoading::WaitText() const {
  GameObject* o = PlayBtnWaitText.get();
  return o != nullptr ? o->GetComponent<Text>() : nullptr;
}

void BBLoading::Start() {
  StartSequence("Start", StartCo());
}

Task BBLoading::StartCo() {
  Button* play = PlayButton();
  if (play == nullptr) {
    LogWarning("boot", "BBLoading on '" + gameObject().Path() + "' has no Play button");
  } else {
    const std::uint64_t self = id();
    Engine* eng = &engine();
    // The listener keeps the component's id instead of `this`, so a click does nothing once the id
    // no longer finds a BBLoading.
    play->AddClickListener([eng, self] {
      if (auto* me = dynamic_cast<BBLoading*>(eng->ComponentById(self))) {
        me->HideBigBanner();
      }
    });
  }
  AdsService& ads = AdsServiceOf(engine());
  ads.ShowBanner(1);
  ads.ShowBanner(2);
  if (play != nullptr) {
    play->interactable = false;
  }
  SetActiveIfSet(PlayHolder, false);
  SetActiveIfSet(WaitHolder, true);
  std::int32_t counter = kCountdownSeconds;
  while (counter > 0) {
    if (Text* label = WaitText()) {
      label->text = "PLAY IN " + TwoDigits(counter);
    }
    co_await WaitSeconds(1.0);
    --counter;
  }
  // Looked up again because `play` was fetched before the waits and may be gone by now.
  if (Button* button = PlayButton()) {
    button->interactable = true;
  }
  SetActiveIfSet(PlayHolder, true);
  SetActiveIfSet(WaitHolder, false);
}

void BBLoading::HideBigBanner() {
  AdsService& ads = AdsServiceOf(engine());
  ads.HideBanner(1);
  ads.HideBanner(2);
}

}  // namespace bv
