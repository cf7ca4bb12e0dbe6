#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"
#include "platform/net/http_result.h"

namespace bv {

/// Which section of the promotion feed a tile takes its entry from.
enum class BannerAdType { Icon = 0, Rect = 1 };

/// A promotion tile: a button showing the picture of one entry of the promotion feed, which
/// opens that entry's store link when clicked. It runs by itself from its start: it waits
/// for the feed, takes an entry no other tile of its kind is showing, downloads the picture
/// and shows the button. It stays hidden while there is no feed, no free entry or no
/// picture, and is removed for good when ads are removed at its start. A click, or the tile
/// being disabled, gives its entry back to the other tiles.
class CPBannerAd final : public Component {
  BV_COMPONENT(CPBannerAd)

 public:
  BannerAdType bannerAdType = BannerAdType::Icon;
  /// The clickable tile: an object with a Button and an Image (the picture goes there).
  ObjectRef MyAdBtn;
  /// The button's object, taken at start.
  ObjectRef AdBtnObj;
  std::string AdStoreLink;
  /// The tile has shown an entry (never cleared).
  bool IsAdShowing = false;
  int bannerIconAdSelectedToShow = -1;
  int bannerRectAdSelectedToShow = -1;
  /// Entries (indices into the filtered feed section) taken by tiles, per kind, for the
  /// whole run of the game.
  static std::vector<int> bannerIconAdsCurrentlyShowing;
  static std::vector<int> bannerRectAdsCurrentlyShowing;

  /// A fresh run (tests, the driver's restart): no entry is taken.
  static void ForgetTakenEntries();
  /// Makes the picks repeatable.
  static void SetRandomSeed(std::uint32_t seed);

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Task CheckForBannerIconAdCo();
  Task CheckForBannerRectAdCo();
  Task CheckForAdCo(bool icon);
  void SetupAd(const std::string& storelink, const std::string& imagelink);
  Task DownloadBannerAdImageCo(std::string imagelink);
  void OnAdClick();
  void RemoveBannerFromList();

  bool clickHooked_ = false;
  /// The name the tile's picture is registered under, empty before it arrives.
  std::string spriteName_;
};

}  // namespace bv
