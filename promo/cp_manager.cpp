/*
 * Fetches an XML feed of promotions, keeps the filtered tree in memory and prepares one
 * full-screen picture ahead of need. Awake claims the single instance and reads the feed address,
 * Start schedules the fetch, and the loading sequence parses the feed, filters its three sections
 * and sets a ready flag for each. If full-screen entries remain, LoadInterstitialAd picks one and
 * downloads its image. Readers have to check the flags first, because the sequences finish some
 * time after Start.
 */
#include "promo/cp_manager.h"

#include <cstdint>
#include <optional>
#include <span>

#include "platform/net/address.h"

#include "core/ads_service.h"
#include "core/config_keys.h"
#include "core/game_config.h"
#include "platform/engine/log.h"
#include "platform/engine/random_seed.h"
#include "platform/net/content_address.h"
#include "platform/net/http_client.h"
#include "platform/net/image_decoder.h"
#include "platform/system/system_services.h"
#include "promo/cp_interstitial_ad.h"
#include "promo/feed_filter.h"

namespace bv {

CPManager* CPManager::instance = nullptr;

CPManager& CPManager::Instance(Engine& engine) {
  if (instance == nullptr) {
    // Awake sets instance while AddComponent runs, and the dereference below relies on that.
    engine.CreateObject("CPManager").AddComponent<CPManager>();
  }
  return *instance;
}

void CPManager::Awake() {
  if (instance != nullptr && instance != this) {
    // A second manager removes its whole object; the first one keeps the feed and the flags.
    engine().DestroyImmediate(gameObject());
    return;
  }
  instance = this;
  engine().DontDestroyOnLoad(gameObject());
  if (const RandomSeed* seed = engine().GetService<RandomSeed>()) {
    random_.seed(seed->value);
  }
  if (const GameConfig* config = engine().GetService<GameConfig>()) {
    CpAdsXmlFileLink = config->GetString("FeedAddress");
  }
  if (CpAdsXmlFileLink.empty()) {
    LogWarning("promo", "no \"FeedAddress\" configured: cross-promotion stays off");
  }
}

void CPManager::Start() {
  // A duplicate turned away in Awake must not fetch, and started_ keeps a repeated Start from
  // scheduling a second fetch.
  if (instance != this || started_) {
    return;
  }
  started_ = true;
  Invoke("AutoInitializeCrossPromotion", kAutoInitializeDelaySeconds,
         [this] { AutoInitializeCrossPromotion(); });
}

void CPManager::OnDestroy() {
  // A duplicate being destroyed must leave the pointer to the real manager alone.
  if (instance == this) {
    instance = nullptr;
  }
}

void CPManager::AutoInitializeCrossPromotion() {
  // Checked after the delay, so a state that changes in the meantime still counts. Returning here
  // leaves the ready flags false.
  if (AdsServiceOf(engine()).GetRemoveAdsStatus()) {
    return;
  }
  CpAdsXml.reset();
  StartSequence("LoadCpAdsXmlCo", LoadCpAdsXmlCo());
}

Task CPManager::LoadCpAdsXmlCo() {
  HttpClient* client = engine().GetService<HttpClient>();
  if (client == nullptr) {
    LogWarning("promo", "no HTTP client: the promotion feed is not fetched");
    co_return;
  }
  // The configured address may name the feed shipped with the game.
  HttpRequest request = client->Get(
      CpAdsXmlFileLink,
      HttpRequestOptions{.allowContentFile = true, .allowThisMachine = FeedIsOnThisMachine()});
  co_await request.Completion();
  if (!request.succeeded()) {
    co_return;
  }
  const FeedParseResult parsed = ParseFeed(request.text(), client->limits().maxTextBytes, CpAdsXml);
  // The document holds its own copy of the text, so the request can be released before the nodes
  // are read.
  request.Release();
  if (parsed != FeedParseResult::Ok) {
    if (parsed != FeedParseResult::EmptyRoot) {
      LogWarning("promo", "the promotion feed is not readable XML; no promotions this run");
    }
    co_return;
  }
  const pugi::xml_node root = CpAdsXml.document_element();
  // A node is a light handle into CpAdsXml, so filtering a section passed by value still edits the
  // stored feed. A missing section leaves its flag false.
  if (pugi::xml_node section = FirstChildElement(root, kBannerIconAdsSection)) {
    IsBannerIconAdsNodeReady = FilterAndSetupAdNode(std::string(kBannerIconAdsSection), section);
  }
  if (pugi::xml_node section = FirstChildElement(root, kBannerRectAdsSection)) {
    IsBannerRectAdsNodeReady = FilterAndSetupAdNode(std::string(kBannerRectAdsSection), section);
  }
  if (pugi::xml_node section = FirstChildElement(root, kInterstitialAdsSection)) {
    IsInterstitialAdsNodeReady =
        FilterAndSetupAdNode(std::string(kInterstitialAdsSection), section);
  }
  if (IsInterstitialAdsNodeReady) {
    LoadInterstitialAd();
  }
}

bool CPManager::FilterAndSetupAdNode(const std::string& adnodename,
                                     pugi::xml_node adnodetemp) const {
  // The bv:: prefix reaches the free function; without it the name would find this member.
  return bv::FilterAndSetupAdNode(adnodename, adnodetemp, OwnApplicationId());
}

// With neither service the id is empty, and then no entry is dropped as the game's own.
std::string CPManager::OwnApplicationId() const {
  if (const SystemServices* system = engine().GetService<SystemServices>()) {
    return system->ApplicationId();
  }
  const GameConfig* config = engine().GetService<GameConfig>();
  return config ? config->GetString(config_keys::kApplicationId) : std::string();
}

// Before the feed is loaded the document has no root, and the lookup yields an empty node.
pugi::xml_node CPManager::Section(std::string_view name) const {
  return FirstChildElement(CpAdsXml.document_element(), name);
}

pugi::xml_node CPManager::GetBannerIconAdsParentNode() const {
  return Section(kBannerIconAdsSection);
}

pugi::xml_node CPManager::GetBannerRectAdsParentNode() const {
  return Section(kBannerRectAdsSection);
}

std::shared_ptr<Texture> CPManager::GetInterstitialAdImage() const {
  if (!IsInterstitialAdReadyToDisplay || InterstitialAdImageFile.empty()) {
    return nullptr;
  }
  const HttpClient* client = engine().GetService<HttpClient>();
  const ImageLimits limits = client != nullptr ? client->limits().image : ImageLimits{};
  std::string error;
  std::optional<Texture> decoded =
      DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(InterstitialAdImageFile.data()),
                            InterstitialAdImageFile.size()),
                  limits, error);
  if (!decoded) {
    LogError("promo", "the prepared full-screen promotion image does not decode: " + error);
    return nullptr;
  }
  return std::make_shared<Texture>(std::move(*decoded));
}

void CPManager::LoadInterstitialAd() {
  // Readiness is cleared first, so the old picture is not offered with the new link while the
  // download runs.
  IsInterstitialAdReadyToDisplay = false;
  InterstitialAdImageFile.clear();
  InterstitialAdImageFile.shrink_to_fit();
  const pugi::xml_node section = Section(kInterstitialAdsSection);
  std::vector<pugi::xml_node> entries;
  for (pugi::xml_node entry = section.first_child(); entry; entry = entry.next_sibling()) {
    entries.push_back(entry);
  }
  // The empty check also protects the range below, where size() - 1 would wrap round to a huge
  // number.
  if (!IsInterstitialAdsNodeReady || entries.empty()) {
    LogWarning("promo", "no full-screen promotion in the feed to prepare");
    return;
  }
  // Both ends are included: four entries give an index from 0 to 3.
  std::uniform_int_distribution<std::size_t> pick(0, entries.size() - 1);
  const pugi::xml_node entry = entries[pick(random_)];
  InterstitialAdStoreLink = InnerText(FirstChildElement(entry, "storelink"));
  StopSequence("DownloadInterstitialAdImageCo");
  StartSequence("DownloadInterstitialAdImageCo",
                DownloadInterstitialAdImageCo(InnerText(FirstChildElement(entry, "imagelink"))));
}

// The link is taken by value so that the sequence owns it; a reference to the caller's temporary
// would dangle after the first wait.
Task CPManager::DownloadInterstitialAdImageCo(std::string imagelink) {
  HttpRequest request = RequestFeedImage(imagelink);
  co_await request.Completion();
  // The decoded texture is checked only to see that the picture is usable; the file's bytes are
  // what is kept.
  if (request.succeeded() && request.texture() != nullptr && !request.imageFile().empty()) {
    InterstitialAdImageFile = request.imageFile();
    IsInterstitialAdReadyToDisplay = true;
  }
  request.Release();
}

HttpRequest CPManager::RequestFeedImage(const std::string& imagelink) const {
  HttpClient* client = engine().GetService<HttpClient>();
  if (client == nullptr) {
    LogWarning("promo", "no HTTP client: promotion images are not fetched");
    return {};
  }
  HttpRequestOptions options;
  options.allowContentFile = IsContentAddress(CpAdsXmlFileLink);
  options.allowThisMachine = FeedIsOnThisMachine();
  return client->GetTexture(imagelink, options);
}

bool CPManager::FeedIsOnThisMachine() const {
  const auto parsed = ParseAddress(CpAdsXmlFileLink);
  return parsed && IsThisMachineHost(parsed->host);
}

void RegisterCPManagerOperations(OperationRegistry& registry) {
  registry.Register<CPManager>("CPManager", "LoadInterstitialAd", &CPManager::LoadInterstitialAd);
  RegisterCPInterstitialAdOperations(registry);
}

}  // namespace bv
