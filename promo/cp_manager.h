#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include <pugixml.hpp>

#include "platform/engine/engine.h"
#include "platform/net/http_request.h"
#include "platform/net/texture.h"

namespace bv {

class OperationRegistry;

/// The cross-promotion feed: fetched once per run, 3 seconds after the manager starts
/// (not at all while ads are removed), cleaned section by section, and offered to the
/// promotion tiles and the full-screen promotion, whose image it downloads in advance.
/// Kept across scene loads, one per run. Every failure leaves the matching promotion
/// hidden for the rest of the run; nothing is retried.
///
/// Services read from the engine: GameConfig ("FeedAddress"), HttpClient, SystemServices
/// (the game's own application id; the configured "ApplicationId" without them), and the
/// ad manager's remove-ads state.
class CPManager final : public Component {
  BV_COMPONENT(CPManager)

 public:
  /// Game seconds from Start to the feed request.
  static constexpr double kAutoInitializeDelaySeconds = 3.0;

  /// Address of the feed, from the configured "FeedAddress". A "content/…" address reads
  /// the feed shipped with the game.
  std::string CpAdsXmlFileLink;
  /// The feed after filtering; its sections are read through the accessors below.
  pugi::xml_document CpAdsXml;
  bool IsBannerIconAdsNodeReady = false;
  bool IsBannerRectAdsNodeReady = false;
  bool IsInterstitialAdsNodeReady = false;
  /// The image of the chosen full-screen entry has been downloaded.
  bool IsInterstitialAdReadyToDisplay = false;
  /// The downloaded file of that image (PNG or JPEG bytes). Only the small file is kept; the
  /// pixels are decoded when the full-screen promotion asks for them, so a level played in
  /// between does not carry a picture only the menu shows.
  std::string InterstitialAdImageFile;
  std::string InterstitialAdStoreLink;

  /// The manager; creates a persistent object "CPManager" with a new manager if none exists.
  static CPManager& Instance(Engine& engine);
  /// The existing manager, or null.
  static CPManager* Existing() { return instance; }

  bool BannerIconAdsNodeStatus() const { return IsBannerIconAdsNodeReady; }
  bool BannerRectAdsNodeStatus() const { return IsBannerRectAdsNodeReady; }
  /// The filtered sections, whose children are the usable `ad` entries. Only meaningful
  /// once the matching status is true (an empty node before).
  pugi::xml_node GetBannerIconAdsParentNode() const;
  pugi::xml_node GetBannerRectAdsParentNode() const;

  /// Picks a full-screen entry at random and downloads its image; the promotion is not
  /// ready until that image has arrived. A download still running for an earlier pick is
  /// stopped, so the image shown always belongs to the store link offered.
  void LoadInterstitialAd();
  bool IsInterstitialAdReady() const { return IsInterstitialAdReadyToDisplay; }
  /// The prepared image, decoded afresh for the caller, who owns the pixels; null when none is
  /// prepared or the kept file does not decode (logged).
  std::shared_ptr<Texture> GetInterstitialAdImage() const;
  std::string GetInterstitialAdStoreLink() const { return InterstitialAdStoreLink; }

  /// Starts the download of an image named by the feed (for the promotion tiles).
  /// Addresses from a downloaded feed must be https to another machine; this machine only
  /// when the configured feed is on it (a local test server). Only the feed shipped with
  /// the game may name images shipped with it.
  HttpRequest RequestFeedImage(const std::string& imagelink) const;

  /// Makes the random picks repeatable (tests, the driver).
  void SetRandomSeed(std::uint32_t seed) { random_.seed(seed); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void AutoInitializeCrossPromotion();
  bool FilterAndSetupAdNode(const std::string& adnodename, pugi::xml_node adnodetemp) const;
  Task LoadCpAdsXmlCo();
  Task DownloadInterstitialAdImageCo(std::string imagelink);
  pugi::xml_node Section(std::string_view name) const;
  std::string OwnApplicationId() const;
  /// The configured feed is served by this machine: only then may its requests reach it.
  bool FeedIsOnThisMachine() const;

  static CPManager* instance;
  std::mt19937 random_{std::random_device{}()};
  bool started_ = false;
};

/// Registers the manager's public operation "LoadInterstitialAd" under the type "CPManager",
/// and the full-screen promotion's operations.
void RegisterCPManagerOperations(OperationRegistry& registry);

}  // namespace bv
