#include <string>

#include "ads/ad_network_setup.h"
#include "ads/auto_ad.h"
#include "ads_fixture.h"
#include "core/game_config.h"

namespace bv::test {
namespace {

using ::testing::ElementsAre;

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

  engine.RegisterScene("Consent", [&config](Scene& scene) {
    scene.CreateRoot("AdsManager").AddComponent<AdsManager>().ApplyConfig(config);
  });
  ASSERT_TRUE(engine.LoadSceneNow("Consent"));
  AdsManager& ads = *AdsManager::Existing();
  ASSERT_EQ(ads.bannerAd.size(), 3U);
  EXPECT_EQ(ads.bannerAd[0].Banner_Position, BannerPositions::BottomCentre);
  EXPECT_EQ(ads.bannerAd[1].BannerSize, BannerSizes::MediumRectangle_300x250);
  EXPECT_FALSE(ads.PrivacyPolicyLink.empty());

  ads.InitializeAdSdk(true);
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
  EXPECT_EQ(units.size(), 6U) << "every unit id is distinct and named";
  const auto banners = network->Banners();
  EXPECT_EQ(banners.size(), 3U);
  EXPECT_TRUE(banners.at("banner2").exists);
  EXPECT_FALSE(banners.at("banner2").visible) << "banners load hidden";

  AutoAd autoAd;
  autoAd.ApplyConfig(config);
  EXPECT_FLOAT_EQ(autoAd.AutoAdTime, 90.0F);
}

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
  EXPECT_EQ(ads.bannerAd[0].Banner_Position, BannerPositions::BottomCentre);
  EXPECT_EQ(ads.bannerAd[0].BannerSize, BannerSizes::Large_320x100);
  EXPECT_TRUE(ads.bannerAd[1].BannerAdId.empty());
  EXPECT_EQ(ads.bannerAd[2].Banner_Position, BannerPositions::TopLeft);
  EXPECT_EQ(ads.bannerAd[2].BannerSize, BannerSizes::Standard_320x50);

  ads.ApplyConfig(GameConfig(nlohmann::json::parse(R"({"BannerAds": "none"})")));
  EXPECT_TRUE(ads.bannerAd.empty());
}

}  // namespace
}  // namespace bv::test
