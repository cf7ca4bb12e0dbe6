/*
 * Holds one banner placement and manages the SDK view behind it. Showing a slot without a view
 * loads it first, and loading creates the view from the configured id, size and position. Each new
 * view gets a failure handler that leads back to the slot, which replaces the view up to
 * kMaxRetries times. The handlers reach the slot through a shared cell holding its address, so the
 * move operations must keep that cell up to date.
 */
#include "ads/banner_ad.h"

#include <array>
#include <utility>

#include "platform/engine/log.h"

namespace bv {

namespace {

// The order must match the BannerPositions values, because the index found is cast to the enum:
// "TopLeft" is at index 2, which is TopLeft.
constexpr std::array<std::string_view, 7> kPositionNames{
    "TopCentre",   "TopRight",   "TopLeft",     "BottomCentre",
    "BottomRight", "BottomLeft", "ScreenCentre"};
// Indexed by the BannerSizes values, so the order must match here too.
constexpr std::array<std::string_view, 4> kSizeNames{
    "Standard_320x50", "Large_320x100", "MediumRectangle_300x250", "Adaptive_AutoWidthHeight"};

}  // namespace

// The match is exact and case-sensitive. An unknown name leaves out untouched, so a default set by
// the caller survives.
bool ParseBannerPosition(std::string_view name, BannerPositions& out) {
  for (std::size_t i = 0; i < kPositionNames.size(); ++i) {
    if (kPositionNames[i] == name) {
      out = static_cast<BannerPositions>(i);
      return true;
    }
  }
  return false;
}

bool ParseBannerSize(std::string_view name, BannerSizes& out) {
  for (std::size_t i = 0; i < kSizeNames.size(); ++i) {
    if (kSizeNames[i] == name) {
      out = static_cast<BannerSizes>(i);
      return true;
    }
  }
  return false;
}

// The cell must exist before any view does, since ListenToAdEvents takes its weak pointer from it.
BannerAd::BannerAd() : self_(std::make_shared<BannerAd*>(this)) {}

BannerAd::BannerAd(std::string id, BannerPositions position, BannerSizes size)
    : BannerAdId(std::move(id)),
      Banner_Position(position),
      BannerSize(size),
      self_(std::make_shared<BannerAd*>(this)) {}

BannerAd::BannerAd(BannerAd&& other) noexcept
    : BannerAdId(std::move(other.BannerAdId)),
      Banner_Position(other.Banner_Position),
      BannerSize(other.BannerSize),
      BannerAdView(std::move(other.BannerAdView)),
      NumberOfTimesRetried(other.NumberOfTimesRetried),
      sdk_(other.sdk_),
      screenWidth_(other.screenWidth_),
      self_(std::move(other.self_)) {
  // Handlers of the moved view hold this same cell, so rewriting the address redirects them to the
  // new record.
  if (self_) {
    *self_ = this;
  }
  // The old record gave its cell away and needs a fresh one to stay usable as a slot.
  other.self_ = std::make_shared<BannerAd*>(&other);
}

BannerAd& BannerAd::operator=(BannerAd&& other) noexcept {
  if (this == &other) {
    return *this;
  }
  // The view held until now is destroyed before its pointer is overwritten below.
  if (BannerAdView) {
    BannerAdView->Destroy();
  }
  BannerAdId = std::move(other.BannerAdId);
  Banner_Position = other.Banner_Position;
  BannerSize = other.BannerSize;
  BannerAdView = std::move(other.BannerAdView);
  NumberOfTimesRetried = other.NumberOfTimesRetried;
  sdk_ = other.sdk_;
  screenWidth_ = other.screenWidth_;
  // Replacing the cell also releases the old one, so handlers of this slot's former view no longer
  // find a record.
  self_ = std::move(other.self_);
  if (self_) {
    *self_ = this;
  }
  other.self_ = std::make_shared<BannerAd*>(&other);
  return *this;
}

// Releasing self_ expires the weak pointers in the handlers, so one that fires later does nothing.
BannerAd::~BannerAd() = default;

AdSize BannerAd::GetBannerAdSize() const {
  switch (BannerSize) {
    case BannerSizes::Standard_320x50:
      return AdSize::Banner();
    case BannerSizes::Large_320x100:
      return AdSize::Custom(320, 100);
    case BannerSizes::MediumRectangle_300x250:
      return AdSize::MediumRectangle();
    // The width is read when the view is created; a later SetScreenWidth affects only the next
    // view.
    case BannerSizes::Adaptive_AutoWidthHeight:
      return AdSize::AnchoredAdaptive(screenWidth_);
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return AdSize::Banner();
}

AdPosition BannerAd::GetBannerPosition() const {
  switch (Banner_Position) {
    case BannerPositions::TopCentre:
      return AdPosition::Top;
    case BannerPositions::TopRight:
      return AdPosition::TopRight;
    case BannerPositions::TopLeft:
      return AdPosition::TopLeft;
    case BannerPositions::BottomCentre:
      return AdPosition::Bottom;
    case BannerPositions::BottomRight:
      return AdPosition::BottomRight;
    case BannerPositions::BottomLeft:
      return AdPosition::BottomLeft;
    case BannerPositions::ScreenCentre:
      return AdPosition::Center;
  }
  return AdPosition::Bottom;
}

void BannerAd::CreateBannerAdView() {
  if (BannerAdView) {
    BannerAdView->Destroy();
    BannerAdView.reset();
  }
  // The old view is already gone here, so without an SDK the slot ends up empty.
  if (sdk_ == nullptr) {
    LogError("ads", "banner " + BannerAdId + ": no ads SDK, no view");
    return;
  }
  BannerAdView = sdk_->CreateBannerView(BannerAdId, GetBannerAdSize(), GetBannerPosition());
  ListenToAdEvents();
}

void BannerAd::ListenToAdEvents() {
  if (!BannerAdView) {
    return;
  }
  std::weak_ptr<BannerAd*> weak = self_;
  // Kept only to compare with the current view, never dereferenced, so it may outlive the view it
  // names.
  const BannerView* source = BannerAdView.get();
  BannerAdView->OnBannerAdLoadFailed = [weak, source](const AdError& /*error*/) {
    if (auto cell = weak.lock()) {
      (*cell)->OnLoadFailed(source);
    }
  };
}

void BannerAd::OnLoadFailed(const BannerView* source) {
  // A late failure of a view this slot has already replaced says nothing about the current one.
  if (BannerAdView.get() != source) {
    return;
  }
  // The count is never reset, so the sixth failure handled in a slot leaves its view as it is.
  if (NumberOfTimesRetried < kMaxRetries) {
    ++NumberOfTimesRetried;
    CreateBannerAdView();
  }
}

void BannerAd::LoadBannerAd() {
  if (!BannerAdView) {
    CreateBannerAdView();
  }
  // Still empty when creation failed, for example because no SDK is bound.
  if (!BannerAdView) {
    return;
  }
  BannerAdView->LoadAd(AdRequest{});
  BannerAdView->Hide();
}

void BannerAd::ShowBanner() {
  if (!BannerAdView) {
    // Loading ends by hiding the view, so Show has to come after it.
    LoadBannerAd();
  }
  if (BannerAdView) {
    BannerAdView->Show();
  }
}

void BannerAd::HideBanner() {
  if (BannerAdView) {
    BannerAdView->Hide();
  }
}

void BannerAd::DestroyBanner() {
  if (BannerAdView) {
    BannerAdView->Destroy();
    BannerAdView.reset();
  }
}

}  // namespace bv
