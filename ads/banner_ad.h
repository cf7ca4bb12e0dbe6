#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ads/ads_sdk.h"

namespace bv {

/// Where a banner slot sits on the screen.
enum class BannerPositions {
  TopCentre = 0,
  TopRight = 1,
  TopLeft = 2,
  BottomCentre = 3,
  BottomRight = 4,
  BottomLeft = 5,
  ScreenCentre = 6,
};

/// The size of a banner slot.
enum class BannerSizes {
  Standard_320x50 = 0,
  Large_320x100 = 1,
  MediumRectangle_300x250 = 2,
  Adaptive_AutoWidthHeight = 3,
};

/// Names as content files write them ("BottomCentre", "Standard_320x50"); false when unknown.
bool ParseBannerPosition(std::string_view name, BannerPositions& out);
bool ParseBannerSize(std::string_view name, BannerSizes& out);

/// One configured banner placement: an SDK banner unit at a fixed place and size. A plain
/// record held by AdsManager, not a component. Loads hidden; shows and hides on request.
class BannerAd {
 public:
  /// The slot gives up after this many replaced views in one run of the game.
  static constexpr int kMaxRetries = 5;

  // Configured.
  std::string BannerAdId;
  BannerPositions Banner_Position = BannerPositions::BottomCentre;
  BannerSizes BannerSize = BannerSizes::Standard_320x50;

  /// The slot's SDK view, or empty. The slot destroys an existing view before it creates another.
  std::shared_ptr<BannerView> BannerAdView;
  /// Load failures handled so far; never goes down.
  int NumberOfTimesRetried = 0;

  BannerAd();
  BannerAd(std::string id, BannerPositions position, BannerSizes size);
  BannerAd(const BannerAd&) = delete;
  BannerAd& operator=(const BannerAd&) = delete;
  BannerAd(BannerAd&& other) noexcept;
  BannerAd& operator=(BannerAd&& other) noexcept;
  ~BannerAd();

  /// The SDK that creates the views; the manager binds it before the first load. Without one
  /// the operations log and do nothing.
  void BindSdk(AdsSdk* sdk) { sdk_ = sdk; }
  /// Screen width in SDK units for the adaptive size (the desktop default is 1280).
  void SetScreenWidth(int width) { screenWidth_ = width; }

  /// Creates the view if there is none, sends it an empty request, then hides it.
  void LoadBannerAd();
  /// Loads first when there is no view, then shows it.
  void ShowBanner();
  void HideBanner();
  /// Destroys the view, if any, and clears the field.
  void DestroyBanner();

  AdSize GetBannerAdSize() const;
  AdPosition GetBannerPosition() const;

 private:
  void CreateBannerAdView();
  void ListenToAdEvents();
  void OnLoadFailed(const BannerView* source);

  AdsSdk* sdk_ = nullptr;
  int screenWidth_ = 1280;
  // Address of this record, shared with the views' event handlers so a moved record is
  // still found and a destroyed one is not called.
  std::shared_ptr<BannerAd*> self_;
};

}  // namespace bv
