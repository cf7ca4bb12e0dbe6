/*
 * Checks how the game configuration becomes ad units and banner slots, using both the project's
 * own config.json and small broken documents. The first test runs the configured manager against
 * the simulated network until its ads fill, and so proves the ids reach the network. The layout
 * test needs no engine: SlotRect computes where each slot would lie, and the rectangles are
 * compared pair by pair on several screen sizes. The last test feeds malformed entries to
 * ApplyConfig and looks at what each slot falls back to.
 */
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "ads/ad_network_setup.h"
#include "ads/auto_ad.h"
#include "ads_fixture.h"
#include "core/game_config.h"

namespace bv::test {
namespace {

using ::testing::ElementsAre;

// Reads the file from the source tree, so the result does not depend on the directory the test is
// run from.
GameConfig ShippedConfig() {
  return GameConfig::Load(std::string(BRIMVALE_SOURCE_DIR) + "/content/config.json", std::nullopt);
}

TEST(AdsConfigTest, TheShippedConfigurationNamesEveryUnitAndThreeBannerSlots) {
  VirtualClock clock;
  Engine engine{clock};
  engine.SetService<SettingsStore>(std::make_shared<InMemorySettingsStore>());
  const GameConfig config = ShippedConfig();
  auto network = InstallSimulatedAdNetwork(engine, config);
  ASSERT_EQ(engine.GetService<AdsSdk>(), network.get());

  // The configuration is captured by reference, which holds because the scene is loaded at once,
  // while the local is still alive.
  engine.RegisterScene("Consent", [&config](Scene& scene) {
    scene.CreateRoot("AdsManager").AddComponent<AdsManager>().ApplyConfig(config);
  });
  ASSERT_TRUE(engine.LoadSceneNow("Consent"));
  AdsManager& ads = *AdsManager::Existing();
  // A fatal check, since the lines below index the slots and would read past the end of a shorter
  // list.
  ASSERT_EQ(ads.bannerAd.size(), 3U);
  EXPECT_EQ(ads.bannerAd[0].Banner_Position, BannerPositions::BottomCentre);
  EXPECT_EQ(ads.bannerAd[1].BannerSize, BannerSizes::MediumRectangle_300x250);
  EXPECT_FALSE(ads.PrivacyPolicyLink.empty());

  ads.InitializeAdSdk(true);
  // Thirty frames of 1/60 s give the simulated loads half a second to finish.
  for (int i = 0; i < 30; ++i) {
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
  const auto units = network->Units();
  for (const char* field :
       {"InterstitialAdId", "InterstitialSpecialAdId", "RewardedAdId", "RewardedSpecialAdId",
        "RewardedInterstitialAdId", "RewardedInterstitialSpecialAdId"}) {
    SCOPED_TRACE(field);
    ASSERT_TRUE(units.contains(field));
    EXPECT_TRUE(units.at(field).canShow);
  }
  // The network lists units by name, so ids that were shared or left unnamed would alter this
  // count.
  EXPECT_EQ(units.size(), 6U) << "every unit id is distinct and named";
  const auto banners = network->Banners();
  EXPECT_EQ(banners.size(), 3U);
  EXPECT_TRUE(banners.at("banner2").exists);
  EXPECT_FALSE(banners.at("banner2").visible) << "banners load hidden";

  AutoAd autoAd;
  autoAd.ApplyConfig(config);
  EXPECT_FLOAT_EQ(autoAd.AutoAdTime, 90.0F);
}

// The rectangle (SDK units, y down) a slot takes on a screen of `screen` SDK units.
glm::vec4 SlotRect(const BannerAd& slot, glm::vec2 screen) {
  glm::vec2 size{320, 50};
  switch (slot.BannerSize) {
    case BannerSizes::Standard_320x50:
      break;
    case BannerSizes::Large_320x100:
      size = {320, 100};
      break;
    case BannerSizes::MediumRectangle_300x250:
      size = {300, 250};
      break;
    case BannerSizes::Adaptive_AutoWidthHeight:
      size = {screen.x, 90};  // the tallest anchored adaptive banner
      break;
  }
  const float left = 0;
  // Centring halves the space left over: a 320 wide banner on a 640 wide screen starts at x = 160
  // and ends at 480.
  const float centreX = 0.5F * (screen.x - size.x);
  const float right = screen.x - size.x;
  const float bottom = screen.y - size.y;
  glm::vec2 at{centreX, 0};
  switch (slot.Banner_Position) {
    case BannerPositions::TopCentre:
      break;
    case BannerPositions::TopRight:
      at = {right, 0};
      break;
    case BannerPositions::TopLeft:
      at = {left, 0};
      break;
    case BannerPositions::BottomCentre:
      at = {centreX, bottom};
      break;
    case BannerPositions::BottomRight:
      at = {right, bottom};
      break;
    case BannerPositions::BottomLeft:
      at = {left, bottom};
      break;
    case BannerPositions::ScreenCentre:
      at = {centreX, 0.5F * (screen.y - size.y)};
      break;
  }
  // Returned as left, top, right, bottom, so z and w are edges and not a width and height.
  return {at.x, at.y, at.x + size.x, at.y + size.y};
}

// Compares each pair of slots once, as if all three were visible together. On 640x360 the 300x250
// rectangle in the centre spans y 55 to 305, which leaves room for a 50 high banner starting at y
// = 310.
TEST(AdsConfigTest, TheShippedBannerSlotsNeverCoverEachOther) {
  AdsManager ads;
  ads.ApplyConfig(ShippedConfig());
  ASSERT_EQ(ads.bannerAd.size(), 3U);
  // The smallest landscape phone, a common one, and a tablet.
  for (glm::vec2 screen : {glm::vec2(640, 360), glm::vec2(915, 412), glm::vec2(1280, 800)}) {
    for (std::size_t a = 0; a < 3; ++a) {
      for (std::size_t b = a + 1; b < 3; ++b) {
        const glm::vec4 p = SlotRect(ads.bannerAd[a], screen);
        const glm::vec4 q = SlotRect(ads.bannerAd[b], screen);
        // Two rectangles are apart when one ends before the other begins on either axis. Using <=
        // lets them share an edge without counting as an overlap.
        const bool apart = p.z <= q.x || q.z <= p.x || p.w <= q.y || q.w <= p.y;
        EXPECT_TRUE(apart) << "slots " << a << " and " << b << " overlap on " << screen.x << "x"
                           << screen.y;
      }
    }
  }
  // The loading panel's big banner stays the big one in the middle.
  EXPECT_EQ(ads.bannerAd[1].Banner_Position, BannerPositions::ScreenCentre);
  EXPECT_EQ(ads.bannerAd[1].BannerSize, BannerSizes::MediumRectangle_300x250);
}

// Callers address banners by index, so a bad entry must still take up its place. Dropping the bare
// 7 would move "c" from slot 2 to slot 1.
TEST(AdsConfigTest, BrokenBannerEntriesKeepTheirSlotIndex) {
  GameConfig config(nlohmann::json::parse(R"({
    "InterstitialAdId": "i",
    "BannerAds": [
      {"BannerAdId": "a", "Banner_Position": "Sideways", "BannerSize": "Large_320x100"},
      7,
      {"BannerAdId": "c", "Banner_Position": "TopLeft", "BannerSize": 3}
    ]
  })"));
  AdsManager ads;
  ads.ApplyConfig(config);
  EXPECT_EQ(ads.InterstitialAdId, "i");
  EXPECT_TRUE(ads.RewardedAdId.empty());
  ASSERT_EQ(ads.bannerAd.size(), 3U);
  EXPECT_EQ(ads.bannerAd[0].BannerAdId, "a");
  // Each field falls back by itself: the unknown position becomes BottomCentre while the valid
  // size beside it is kept, and the last entry shows the reverse.
  EXPECT_EQ(ads.bannerAd[0].Banner_Position, BannerPositions::BottomCentre);
  EXPECT_EQ(ads.bannerAd[0].BannerSize, BannerSizes::Large_320x100);
  EXPECT_TRUE(ads.bannerAd[1].BannerAdId.empty());
  EXPECT_EQ(ads.bannerAd[2].Banner_Position, BannerPositions::TopLeft);
  EXPECT_EQ(ads.bannerAd[2].BannerSize, BannerSizes::Standard_320x50);

  // A value that is not an array empties the list, so the three slots of the previous call do not
  // linger.
  ads.ApplyConfig(GameConfig(nlohmann::json::parse(R"({"BannerAds": "none"})")));
  EXPECT_TRUE(ads.bannerAd.empty());
}

}  // namespace
}  // namespace bv::test
