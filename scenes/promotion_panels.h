#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/engine/engine.h"
#include "promo/cp_banner_ad.h"

namespace bv {

class CPInterstitialAd;

/// A promotion tile `name` (its CPBannerAd) with the button "AdBtn" that shows the
/// promoted game's picture once it has arrived; `size` in canvas units.
CPBannerAd& MakePromotionTile(GameObject& parent, std::string name, BannerAdType type,
                              glm::vec2 position, glm::vec2 size);

/// The full-screen promotion over everything on `canvas`: "CPInterstitialAd" with its
/// dimmed backdrop, "AdHolder" (a card with the picture "AdImage", which is the promotion's
/// button) and the close button "AdCloseBtn" in the card's corner, carrying the close mark
/// "Icon" and the countdown "CountdownText".
CPInterstitialAd& MakeFullScreenPromotion(GameObject& canvas);

}  // namespace bv
