/*
 * Drives the manager's banner calls by slot index and compares three views of the result: the
 * network's log, its record of each banner, and the objects drawn in the engine. The first show of
 * a slot creates its view, but nothing is drawn until the load has been answered, so tests about
 * drawing or failures must let real time pass after the show. Fill settings are changed before the
 * manager starts. The table tests at the end need no manager and check the slot enums directly.
 */
#include <string>
#include <vector>

#include "ads_fixture.h"
#include "platform/ui/rect_transform.h"

namespace bv::test {
namespace {

using ::testing::ElementsAre;

class BannerAdTest : public AdsFixture {};

TEST_F(BannerAdTest, ShowingASlotWithoutAViewCreatesRequestsHidesAndShowsInOneCall) {
  AdsManager& ads = StartManager();
  // Taken after the start, so the comparison covers only what the show itself logs.
  const std::size_t mark = LogMark();
  ads.ShowBanner(1);
  EXPECT_THAT(LogSince(mark), ElementsAre("banner1 bannerCreate", "banner1 bannerRequest",
                                          "banner1 bannerHide", "banner1 bannerShow"));
  // A copy of the record as it stands now. It does not follow later calls, which is why the checks
  // below ask Banners() again.
  const auto status = network->Banners()["banner1"];
  EXPECT_TRUE(status.visible);
  EXPECT_EQ(status.position, AdPosition::TopRight);
  EXPECT_EQ(status.size, AdSize::MediumRectangle());

  ads.HideBanner(1);
  EXPECT_FALSE(network->Banners()["banner1"].visible);
  ads.ShowBanner(1);  // the view exists: no second request
  EXPECT_EQ(network->Banners()["banner1"].requests, 1);
  ads.DestroyBanner(1);
  EXPECT_FALSE(network->Banners()["banner1"].exists);
}

TEST_F(BannerAdTest, AFilledVisibleBannerIsDrawnAtItsPlaceAndSize) {
  AdsManager& ads = StartManager();
  ads.ShowBanner(1);
  EXPECT_EQ(engine.FindPath("AdBanner_banner1"), nullptr) << "nothing to draw before the fill";
  // Long enough for the load to be answered; the drawn object exists only after that.
  RealSeconds(0.2);
  GameObject* face = engine.FindPath("AdBanner_banner1");
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->activeSelf());
  const auto* rect = engine.FindPath("AdBanner_banner1/Box")->GetComponent<RectTransform>();
  // Anchor and pivot at (1, 1) pin the box to the top right corner, and 300 by 250 matches the
  // medium rectangle expected for this slot in the first test.
  EXPECT_EQ(rect->anchorMin, glm::vec2(1.0F, 1.0F));
  EXPECT_EQ(rect->pivot, glm::vec2(1.0F, 1.0F));
  EXPECT_EQ(rect->sizeDelta, glm::vec2(300.0F, 250.0F));

  ads.HideBanner(1);
  EXPECT_FALSE(face->activeSelf());
  ads.ShowBanner(1);
  EXPECT_TRUE(face->activeSelf());
  ads.DestroyBanner(1);
  EXPECT_FALSE(face->activeSelf());
  ads.ShowBanner(1);  // a new view: drawn again once it has filled
  // The object from the first view is kept and reused. It must stay inactive until the new view
  // fills, and the last check proves that no second object took its place.
  EXPECT_FALSE(face->activeSelf());
  RealSeconds(0.2);
  EXPECT_TRUE(face->activeSelf());
  EXPECT_EQ(engine.FindPath("AdBanner_banner1"), face);
}

TEST_F(BannerAdTest, OperationsOnMissingViewsAndSlotsDoNothing) {
  AdsManager& ads = StartManager();
  const std::size_t mark = LogMark();
  // Slot 0 exists but has no view yet, unlike the indexes in the loop, which fall below the two
  // slots, just past them and far past them.
  ads.HideBanner(0);
  ads.DestroyBanner(0);
  for (int index : {-1, 2, 99}) {
    ads.ShowBanner(index);
    ads.HideBanner(index);
    ads.DestroyBanner(index);
  }
  EXPECT_TRUE(LogSince(mark).empty());
}

TEST_F(BannerAdTest, RemovedAdsFreezeTheBannersWhereTheyAre) {
  AdsManager& ads = StartManager();
  ads.ShowBanner(0);
  ads.RemoveAdsFromGame();
  const std::size_t mark = LogMark();
  ads.HideBanner(0);
  ads.DestroyBanner(0);
  // Slot 1 has no view, so a show that got through would log a create and a request.
  ads.ShowBanner(1);
  EXPECT_TRUE(LogSince(mark).empty());
  EXPECT_TRUE(network->Banners()["banner0"].visible);
}

TEST_F(BannerAdTest, AFailedLoadReplacesTheViewUpToFiveTimesPerRun) {
  network->SettingsFor("banner0").fill = false;
  AdsManager& ads = StartManager();
  // Seven cycles run past the retry limit. Cycle 3 expects 3 + 3 = 6 creates, cycle 7 expects 7 +
  // 5 = 12. The retry count carries over from cycle to cycle: destroying and showing again does
  // not reset it.
  for (int cycle = 1; cycle <= 7; ++cycle) {
    SCOPED_TRACE(cycle);
    // Without the destroy, the show would find the last replacement view and create nothing. In
    // the first cycle there is no view and the call does nothing.
    ads.DestroyBanner(0);
    ads.ShowBanner(0);
    RealSeconds(0.2);
    const int creates = static_cast<int>(TimesOf("banner0", "bannerCreate").size());
    // One view per show, plus one replacement per failure while retries are left.
    EXPECT_EQ(creates, cycle + std::min(cycle, BannerAd::kMaxRetries));
    EXPECT_EQ(ads.bannerAd[0].NumberOfTimesRetried, std::min(cycle, BannerAd::kMaxRetries));
    // Once the retries are spent, the failed view is left in place.
    EXPECT_TRUE(network->Banners()["banner0"].exists);
  }
  // Replacement views are sent no request.
  EXPECT_EQ(TimesOf("banner0", "bannerRequest").size(), 7U);
}

TEST(BannerAdTables, PositionsAndSizesMapToTheSdksOwn) {
  struct PositionCase {
    BannerPositions slot;
    AdPosition sdk;
  };
  for (const PositionCase& c : {PositionCase{BannerPositions::TopCentre, AdPosition::Top},
                                PositionCase{BannerPositions::TopRight, AdPosition::TopRight},
                                PositionCase{BannerPositions::TopLeft, AdPosition::TopLeft},
                                PositionCase{BannerPositions::BottomCentre, AdPosition::Bottom},
                                PositionCase{BannerPositions::BottomRight, AdPosition::BottomRight},
                                PositionCase{BannerPositions::BottomLeft, AdPosition::BottomLeft},
                                PositionCase{BannerPositions::ScreenCentre, AdPosition::Center}}) {
    BannerAd banner("id", c.slot, BannerSizes::Standard_320x50);
    EXPECT_EQ(banner.GetBannerPosition(), c.sdk) << static_cast<int>(c.slot);
  }
  struct SizeCase {
    BannerSizes slot;
    AdSize sdk;
  };
  // The last row passes a raw 9 through a cast and expects the same 320 by 50 as the standard
  // size, so an unlisted value still gives a usable size.
  for (const SizeCase& c : {SizeCase{BannerSizes::Standard_320x50, AdSize{320, 50, false}},
                            SizeCase{BannerSizes::Large_320x100, AdSize{320, 100, false}},
                            SizeCase{BannerSizes::MediumRectangle_300x250, AdSize{300, 250, false}},
                            SizeCase{BannerSizes::Adaptive_AutoWidthHeight, AdSize{1280, 50, true}},
                            SizeCase{static_cast<BannerSizes>(9), AdSize{320, 50, false}}}) {
    BannerAd banner("id", BannerPositions::TopCentre, c.slot);
    EXPECT_EQ(banner.GetBannerAdSize(), c.sdk) << static_cast<int>(c.slot);
  }
}

TEST(BannerAdTables, ContentNamesParse) {
  BannerPositions position = BannerPositions::TopCentre;
  EXPECT_TRUE(ParseBannerPosition("ScreenCentre", position));
  EXPECT_EQ(position, BannerPositions::ScreenCentre);
  // A name that does not parse must leave the output untouched, so the position is still the one
  // parsed before.
  EXPECT_FALSE(ParseBannerPosition("Middle", position));
  EXPECT_EQ(position, BannerPositions::ScreenCentre);
  BannerSizes size = BannerSizes::Standard_320x50;
  EXPECT_TRUE(ParseBannerSize("Adaptive_AutoWidthHeight", size));
  EXPECT_EQ(size, BannerSizes::Adaptive_AutoWidthHeight);
  EXPECT_FALSE(ParseBannerSize("", size));
}

TEST_F(BannerAdTest, AMovedSlotStillHandlesItsViewsFailures) {
  network->SettingsFor("banner0").fill = false;
  AdsManager& ads = StartManager();
  ads.ShowBanner(0);
  // The slot list grows after its views exist (the vector moves its elements).
  for (int i = 0; i < 20; ++i) {
    ads.bannerAd.emplace_back("extra", BannerPositions::TopLeft, BannerSizes::Standard_320x50);
  }
  // The failure is answered only now, after the elements have moved. The retry must be counted on
  // the slot at its new place, and one replacement brings the creates to 2.
  RealSeconds(0.2);
  EXPECT_EQ(ads.bannerAd[0].NumberOfTimesRetried, 1);
  EXPECT_EQ(TimesOf("banner0", "bannerCreate").size(), 2U);
}

}  // namespace
}  // namespace bv::test
