/*
 * Builds the promotion tile and the full-screen promotion as object trees under a given parent.
 * Each builder makes the child objects first and adds the promotion component last, then fills
 * that component's fields with them, so the returned component already knows its picture, its
 * buttons and, on the full screen, its countdown.
 */
#include "scenes/promotion_panels.h"

#include "assets/kit_sprites.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "promo/cp_interstitial_ad.h"
#include "scenes/scene_kit.h"

namespace bv {

CPBannerAd& MakePromotionTile(GameObject& parent, std::string name, BannerAdType type,
                              glm::vec2 position, glm::vec2 size) {
  GameObject& tile = parent.AddChild(std::move(name));
  auto& rect = tile.AddComponent<RectTransform>();
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  GameObject& button = kit::MakeImage(tile, "AdBtn", {0, 0}, size, glm::vec4(1.0F));
  button.AddComponent<Button>();
  kit::AddPressFeedback(button);
  // A light rim tells the tile from the picture behind it.
  Outline& rim = button.AddComponent<Outline>();
  rim.effectColor = {1.0F, 1.0F, 1.0F, 0.85F};
  rim.effectDistance = {4.0F, -4.0F};
  auto& ad = tile.AddComponent<CPBannerAd>();
  ad.bannerAdType = type;
  ad.MyAdBtn = button;
  return ad;
}

CPInterstitialAd& MakeFullScreenPromotion(GameObject& canvas) {
  GameObject& root = kit::MakePanel(canvas, "CPInterstitialAd", kit::palette::kScrim, true);
  // Off until shown, so the backdrop never takes the menu's pointers.
  root.GetComponent<Image>()->SetEnabled(false);
  GameObject& holder = kit::MakeKitPanel(root, "AdHolder", {0, 0}, {980, 600});
  // The root stays active because the component sits on it; what is hidden is the backdrop's Image
  // and this card with all it holds.
  holder.SetActive(false);
  GameObject& picture = kit::MakeImage(holder, "AdImage", {0, 0}, {920, 540}, glm::vec4(1.0F));
  picture.AddComponent<Button>();
  kit::AddPressFeedback(picture);
  // The offset is half of the 980 by 600 card, which centres the button on the card's corner.
  GameObject& close = kit::MakeIconButton(holder, "AdCloseBtn", assets::kit_sprites::kIconClose,
                                          {490, 300}, 96, kit::palette::kDanger);
  GameObject& countdown =
      kit::MakeText(close, "CountdownText", "3", {0, 3}, {88, 88}, kit::type::kHeading);
  countdown.AddComponent<Outline>().effectColor = kit::palette::kTextOutline;

  auto& ad = root.AddComponent<CPInterstitialAd>();
  ad.BgImage = root;
  ad.AdHolder = holder;
  ad.AdImage = picture;
  // The picture carries the Button itself, so one object serves as both image and button.
  ad.AdBtn = picture;
  ad.AdCloseBtn = close;
  ad.CloseIcon = close.FindChild("Icon");
  ad.CountdownText = countdown;
  return ad;
}

}  // namespace bv
