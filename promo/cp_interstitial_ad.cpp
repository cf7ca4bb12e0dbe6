/*
 * Runs a full-screen promotion panel in a repeating cycle. Start hooks the two buttons, hides the
 * panel and launches a sequence that waits for the manager's prepared entry, takes its store link
 * and picture and sets IsAdLoaded. ShowAd uses up that flag and either starts the countdown or
 * allows closing at once. A tap or an allowed close hides the panel, asks the manager for another
 * entry and starts the wait again.
 */
#include "promo/cp_interstitial_ad.h"

#include <cmath>
#include <cstdio>

#include "core/ads_service.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "promo/cp_manager.h"
#include "promo/promo_sprite.h"
#include "promo/promotion_links.h"

namespace bv {
namespace {

void SetShown(const ObjectRef& ref, bool shown) {
  if (GameObject* o = ref.get()) {
    o->SetActive(shown);
  }
}

// Seconds as a player reads them: "3", "2.5".
std::string SecondsText(float seconds) {
  if (seconds == std::floor(seconds)) {
    return std::to_string(static_cast<int>(seconds));
  }
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(seconds));
  return text;
}

}  // namespace

bool CPInterstitialAd::CanShowAd() const {
  return !AdsServiceOf(engine()).GetRemoveAdsStatus() && IsAdLoaded;
}

void CPInterstitialAd::Start() {
  if (AdsServiceOf(engine()).GetRemoveAdsStatus()) {
    gameObject().SetActive(false);
    return;
  }
  Engine* e = &engine();
  // The listeners keep the engine and this component's id instead of a pointer, so a click whose
  // lookup no longer finds the component does nothing.
  const std::uint64_t self = id();
  auto hook = [e, self](const ObjectRef& ref, void (CPInterstitialAd::*handler)()) {
    GameObject* o = ref.get();
    Button* button = o != nullptr ? o->GetComponent<Button>() : nullptr;
    if (button == nullptr) {
      LogError("promo", "the full-screen promotion has no button to hook");
      return;
    }
    button->AddClickListener([e, self, handler] {
      if (auto* ad = dynamic_cast<CPInterstitialAd*>(e->ComponentById(self))) {
        (ad->*handler)();
      }
    });
  };
  hook(AdCloseBtn, &CPInterstitialAd::OnAdClose);
  hook(AdBtn, &CPInterstitialAd::OnAdClick);
  BeforeAdLoadSetup();
  StartSequence("CheckForInterstitialAdCo", CheckForInterstitialAdCo());
}

// Returns the panel to hidden with nothing loaded. It does not stop a running countdown, so a
// caller that may interrupt one has to do that first.
void CPInterstitialAd::BeforeAdLoadSetup() {
  if (GameObject* bg = BgImage.get()) {
    if (auto* image = bg->GetComponent<Image>()) {
      image->SetEnabled(false);
    }
  }
  SetShown(AdHolder, false);
  SetShown(CloseIcon, false);
  SetShown(CountdownText, false);
  IsAdCloseableNow = false;
  IsAdLoaded = false;
}

Task CPInterstitialAd::CheckForInterstitialAdCo() {
  co_await WaitUntil([] {
    const CPManager* m = CPManager::Existing();
    return m != nullptr && m->IsInterstitialAdReady();
  });
  const CPManager& manager = *CPManager::Existing();
  AdStoreLink = manager.GetInterstitialAdStoreLink();
  const std::shared_ptr<Texture> texture = manager.GetInterstitialAdImage();
  if (texture == nullptr) {
    co_return;
  }
  if (GameObject* o = AdImage.get()) {
    if (auto* image = o->GetComponent<Image>()) {
      // The pixels can be moved out because the manager decodes a fresh texture for each call.
      image->sprite = RegisterPromotionSprite(engine(), std::move(*texture), kSpriteName);
      image->color = glm::vec4(1.0F);
    }
  }
  IsAdLoaded = true;
}

void CPInterstitialAd::OnDestroy() {
  // Leaving the menu: the manager keeps the image's file and the next menu decodes it again.
  ForgetPromotionSprite(engine(), kSpriteName);
}

void CPInterstitialAd::ShowAd() {
  if (AdsServiceOf(engine()).GetRemoveAdsStatus()) {
    return;
  }
  if (!IsAdLoaded) {
    // An empty panel that cannot be closed for seconds would only stand in the way.
    LogWarning("promo", "the full-screen promotion was asked to show with nothing prepared");
    return;
  }
  if (UseCountdownToCloseAd) {
    StartSequence("CountdownCo", CountdownCo());
  } else {
    IsAdCloseableNow = true;
    SetShown(CloseIcon, true);
  }
  if (GameObject* bg = BgImage.get()) {
    if (auto* image = bg->GetComponent<Image>()) {
      image->SetEnabled(true);
    }
  }
  SetShown(AdHolder, true);
  // A prepared entry is shown once: a second ShowAd while the panel is open stops at the check
  // above and cannot start another countdown.
  IsAdLoaded = false;
}

Task CPInterstitialAd::CountdownCo() {
  SetShown(CountdownText, true);
  // With 3.0 the text reads 3, 2, 1 with one real second after each; a time of zero or less skips
  // the loop and allows closing at once.
  for (float t = CountdownTime; t > 0.0F; t -= 1.0F) {
    if (GameObject* o = CountdownText.get()) {
      if (auto* text = o->GetComponent<Text>()) {
        text->text = SecondsText(t);
      }
    }
    co_await WaitRealSeconds(1.0);
  }
  IsAdCloseableNow = true;
  SetShown(CloseIcon, true);
  SetShown(CountdownText, false);
}

void CPInterstitialAd::OnAdClick() {
  // A tap counts even during the countdown. Left running, the countdown would later switch the
  // close mark on and allow closing on a panel already reset.
  StopSequence("CountdownCo");
  BeforeAdLoadSetup();
  OpenPromotionStoreLink(engine(), AdStoreLink);
  AskForNextPromotion();
}

void CPInterstitialAd::OnAdClose() {
  if (!IsAdCloseableNow) {
    return;
  }
  BeforeAdLoadSetup();
  AskForNextPromotion();
}

void CPInterstitialAd::AskForNextPromotion() {
  // Loading comes first because it clears the manager's ready flag at once; a wait started earlier
  // could pick up the entry just shown.
  if (CPManager* manager = CPManager::Existing()) {
    manager->LoadInterstitialAd();
  }
  StopSequence("CheckForInterstitialAdCo");
  StartSequence("CheckForInterstitialAdCo", CheckForInterstitialAdCo());
}

void RegisterCPInterstitialAdOperations(OperationRegistry& registry) {
  registry.Register<CPInterstitialAd>("CPInterstitialAd", "ShowAd", &CPInterstitialAd::ShowAd);
}

}  // namespace bv
