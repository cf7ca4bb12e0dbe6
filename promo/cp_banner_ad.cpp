/*
 * Fills one promotion tile: it waits for the feed, claims a random entry that no other tile of its
 * kind has taken, downloads the picture and only then shows the button. Claims are indices in two
 * static lists, one for icons and one for rectangles, shared by all tiles. An entry is claimed
 * before its download starts and given back if the picture cannot be had or when a showing tile is
 * disabled.
 */
#include "promo/cp_banner_ad.h"

#include <algorithm>
#include <random>

#include <pugixml.hpp>

#include "core/ads_service.h"
#include "platform/engine/log.h"
#include "platform/net/http_request.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "promo/cp_manager.h"
#include "promo/promo_sprite.h"
#include "promo/promotion_links.h"

namespace bv {
namespace {

// One generator for all tiles, seeded from the system on first use. SetRandomSeed restarts it,
// which makes the picks repeatable.
std::mt19937& Random() {
  static std::mt19937 random{std::random_device{}()};
  return random;
}

}  // namespace

// The numbers are positions within the feed's section, so they only mean something for the same
// order of entries.
std::vector<int> CPBannerAd::bannerIconAdsCurrentlyShowing;
std::vector<int> CPBannerAd::bannerRectAdsCurrentlyShowing;

void CPBannerAd::ForgetTakenEntries() {
  bannerIconAdsCurrentlyShowing.clear();
  bannerRectAdsCurrentlyShowing.clear();
}

void CPBannerAd::SetRandomSeed(std::uint32_t seed) {
  Random().seed(seed);
}

void CPBannerAd::Start() {
  GameObject* button = MyAdBtn.get();
  // Without a button that has an image there is nowhere to put the picture, and the tile does
  // nothing more.
  if (button == nullptr || button->GetComponent<Image>() == nullptr) {
    return;
  }
  AdBtnObj = button;
  button->SetActive(false);
  // With ads removed, both the button and the tile go, and returning here keeps any download from
  // starting.
  if (AdsServiceOf(engine()).GetRemoveAdsStatus()) {
    engine().Destroy(*button);
    engine().Destroy(gameObject());
    return;
  }
  if (bannerAdType == BannerAdType::Icon) {
    StartSequence("CheckForBannerIconAdCo", CheckForBannerIconAdCo());
  } else {
    StartSequence("CheckForBannerRectAdCo", CheckForBannerRectAdCo());
  }
}

Task CPBannerAd::CheckForBannerIconAdCo() {
  return CheckForAdCo(true);
}

Task CPBannerAd::CheckForBannerRectAdCo() {
  return CheckForAdCo(false);
}

Task CPBannerAd::CheckForAdCo(bool icon) {
  // The manager may not exist yet or may not have its entries, so both are tested on each poll.
  // The flag is captured by value because the predicate runs again later.
  co_await WaitUntil([icon] {
    const CPManager* m = CPManager::Existing();
    return m != nullptr && (icon ? m->BannerIconAdsNodeStatus() : m->BannerRectAdsNodeStatus());
  });
  const CPManager& manager = *CPManager::Existing();
  const pugi::xml_node section =
      icon ? manager.GetBannerIconAdsParentNode() : manager.GetBannerRectAdsParentNode();
  std::vector<int>& taken = icon ? bannerIconAdsCurrentlyShowing : bannerRectAdsCurrentlyShowing;
  std::vector<pugi::xml_node> entries;
  for (pugi::xml_node entry : section.children()) {
    entries.push_back(entry);
  }
  // Drawing from the free entries alone needs no retries: with five entries and 1 and 3 taken, the
  // choice is among 0, 2 and 4, equally likely.
  std::vector<int> free;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    if (std::find(taken.begin(), taken.end(), i) == taken.end()) {
      free.push_back(i);
    }
  }
  // More tiles than entries leaves this one hidden. Going on would make `free.size() - 1` wrap
  // around.
  if (free.empty()) {
    co_return;
  }
  std::uniform_int_distribution<std::size_t> pick(0, free.size() - 1);
  const int index = free[pick(Random())];
  (icon ? bannerIconAdSelectedToShow : bannerRectAdSelectedToShow) = index;
  // Nothing suspends between the search and this line, so two tiles cannot claim the same entry.
  taken.push_back(index);
  const pugi::xml_node entry = entries[static_cast<std::size_t>(index)];
  // pugixml gives an empty string for a missing element, so an incomplete entry still reaches the
  // download.
  SetupAd(entry.child("storelink").text().as_string(), entry.child("imagelink").text().as_string());
}

void CPBannerAd::SetupAd(const std::string& storelink, const std::string& imagelink) {
  AdStoreLink = storelink;
  StartSequence("DownloadBannerAdImageCo", DownloadBannerAdImageCo(imagelink));
}

// The link is taken by value: the coroutine outlives the call that started it, and a reference
// could dangle after the wait.
Task CPBannerAd::DownloadBannerAdImageCo(std::string imagelink) {
  CPManager* manager = CPManager::Existing();
  if (manager == nullptr) {
    RemoveBannerFromList();
    co_return;
  }
  HttpRequest request = manager->RequestFeedImage(imagelink);
  co_await request.Completion();
  // Read again after the wait, since the button may have been destroyed during the download.
  GameObject* button = AdBtnObj.get();
  if (request.succeeded() && request.texture() != nullptr && button != nullptr) {
    auto* image = button->GetComponent<Image>();
    spriteName_ =
        RegisterPromotionSprite(engine(), *request.texture(), "promo/tile/" + std::to_string(id()));
    image->sprite = spriteName_;
    // White leaves the picture's own colours untinted.
    image->color = glm::vec4(1.0F);
    // The flag keeps a repeated download from adding a second listener, which would open the store
    // twice per click.
    if (auto* b = button->GetComponent<Button>(); b != nullptr && !clickHooked_) {
      clickHooked_ = true;
      Engine* e = &engine();
      const std::uint64_t self = id();
      // Captures the engine and the id, not `this`: a click that comes after the tile is gone
      // finds no component and does nothing.
      b->AddClickListener([e, self] {
        if (auto* tile = dynamic_cast<CPBannerAd*>(e->ComponentById(self))) {
          tile->OnAdClick();
        }
      });
    }
    button->SetActive(true);
    IsAdShowing = true;
  } else {
    // A picture that cannot be had frees the entry for another tile (also when the answer
    // came without a picture: the tile will never show it).
    RemoveBannerFromList();
  }
  // Reached on success and failure alike, after the last use of the texture.
  request.Release();
}

void CPBannerAd::OnAdClick() {
  OpenPromotionStoreLink(engine(), AdStoreLink);
  if (GameObject* button = AdBtnObj.get()) {
    button->SetActive(false);
  }
  gameObject().SetActive(false);
}

void CPBannerAd::OnDisable() {
  if (IsAdShowing) {
    RemoveBannerFromList();
  }
}

void CPBannerAd::OnDestroy() {
  // Each tile registers its picture under its own name: without this, every visit to a menu
  // would leave its tiles' pictures in memory for the rest of the run.
  if (!spriteName_.empty()) {
    ForgetPromotionSprite(engine(), spriteName_);
  }
}

// Picks the list by the same type that Start used to choose the sequence. If ForgetTakenEntries
// has emptied the lists, nothing is found and nothing changes.
void CPBannerAd::RemoveBannerFromList() {
  const bool icon = bannerAdType == BannerAdType::Icon;
  std::vector<int>& taken = icon ? bannerIconAdsCurrentlyShowing : bannerRectAdsCurrentlyShowing;
  const int index = icon ? bannerIconAdSelectedToShow : bannerRectAdSelectedToShow;
  if (auto it = std::find(taken.begin(), taken.end(), index); it != taken.end()) {
    taken.erase(it);
  }
}

}  // namespace bv
