/*
 * Checks that the content directory agrees with itself: the feed address in config.json leads to a
 * feed file, that feed to pictures, and its store links to the addresses the config gives for the
 * sibling games. The first two tests read, filter and decode the files directly, while the last
 * one gives the same address to a running manager and waits for its full-screen promotion. Paths
 * start at kContentDir, so changing the config, the feed or a picture without the others fails
 * here.
 */
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "platform/net/content_address.h"
#include "platform/net/image_decoder.h"
#include "promo/feed_filter.h"
#include "promo/tools/promo_art.h"
#include "promo_fixture.h"

namespace bv::test {
namespace {

// Binary mode keeps picture bytes unchanged on platforms that translate line ends. A file that
// cannot be opened gives an empty string, so the failure shows later, in the parse or the decode.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BundledFeed, OffersTheSiblingGamesInEverySectionWithPicturesShippedAlongside) {
  const GameConfig config = GameConfig::Load(kContentDir / "config.json", std::nullopt);
  const std::string address = config.GetString("FeedAddress");
  ASSERT_TRUE(IsContentAddress(address)) << address;
  std::string error;
  const auto file = ResolveContentAddress(address, kContentDir, error);
  ASSERT_TRUE(file) << error;
  pugi::xml_document feed;
  ASSERT_EQ(ParseFeed(ReadFile(*file), HttpLimits{}.maxTextBytes, feed), FeedParseResult::Ok);
  // The loop below walks this same document after the call, so it sees what filtering left in it.
  const FeedSectionsReady ready = FilterFeedSections(feed, config.GetString("ApplicationId"));
  EXPECT_TRUE(ready.bannerIcon);
  EXPECT_TRUE(ready.bannerRect);
  EXPECT_TRUE(ready.interstitial);
  for (const std::string_view name :
       {kBannerIconAdsSection, kBannerRectAdsSection, kInterstitialAdsSection}) {
    std::vector<std::string> stores;
    for (pugi::xml_node ad : FirstChildElement(feed.document_element(), name).children()) {
      const std::string image = InnerText(FirstChildElement(ad, "imagelink"));
      const auto picture = ResolveContentAddress(image, kContentDir, error);
      ASSERT_TRUE(picture) << image << ": " << error;
      const std::string bytes = ReadFile(*picture);
      EXPECT_TRUE(DecodeImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                              ImageLimits{}, error))
          << image << ": " << error;
      // Order and count matter: the comparison below needs exactly two entries, SiblingGame1
      // first. A section without entries leaves the list empty and fails there instead of passing
      // unnoticed.
      stores.push_back(InnerText(FirstChildElement(ad, "storelink")));
    }
    // The menu's own sibling-game links and the feed agree.
    EXPECT_EQ(stores, (std::vector<std::string>{config.GetString("SiblingGame1Address"),
                                                config.GetString("SiblingGame2Address")}))
        << name;
  }
}

TEST(BundledFeed, PicturesAreTheOnesTheArtToolDraws) {
  for (const PromoArt& art : MakePromoArt()) {
    const std::string bytes = ReadFile(kContentDir / "promo" / art.fileName);
    std::string error;
    const auto decoded = DecodeImage(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, ImageLimits{}, error);
    ASSERT_TRUE(decoded) << art.fileName << ": " << error;
    EXPECT_EQ(decoded->width, art.picture.width) << art.fileName;
    // Decoded pixels are compared, not file bytes, so a picture packed differently still passes.
    // Comparing inside the macro keeps pixel values out of the failure message.
    EXPECT_EQ(decoded->rgba == art.picture.rgba, true)
        << art.fileName << " is stale: run make_promo_art content/promo";
  }
}

class BundledFeedManagerTest : public PromoFixture {};

TEST_F(BundledFeedManagerTest, TheDefaultConfigurationPreparesAFullScreenPromotionOutOfTheBox) {
  const GameConfig config = GameConfig::Load(kContentDir / "config.json", std::nullopt);
  // These are the same default limits the first test parses the feed with.
  Install(config.GetString("FeedAddress"), HttpLimits{});
  CPManager& manager = PlaceManager();
  Seconds(3.1);
  ASSERT_TRUE(Settle(manager));
  EXPECT_TRUE(manager.BannerIconAdsNodeStatus());
  EXPECT_TRUE(manager.BannerRectAdsNodeStatus());
  ASSERT_TRUE(manager.IsInterstitialAdReady());
  EXPECT_EQ(manager.GetInterstitialAdImage()->width, 960U);
  const std::string link = manager.GetInterstitialAdStoreLink();
  // The manager picks one of the entries, so either sibling's link is right.
  EXPECT_TRUE(link == config.GetString("SiblingGame1Address") ||
              link == config.GetString("SiblingGame2Address"))
      << link;
  // A bundled feed may name bundled pictures for the tiles as well.
  HttpRequest tile = manager.RequestFeedImage("content/promo/citybus_icon.png");
  // A request that failed is also done, so success is checked separately.
  ASSERT_TRUE(Until([&] { return tile.done(); }));
  ASSERT_TRUE(tile.succeeded()) << tile.error();
  EXPECT_EQ(tile.texture()->width, 192U);
}

}  // namespace
}  // namespace bv::test
