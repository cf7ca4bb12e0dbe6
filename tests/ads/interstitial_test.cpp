/*
 * Follows full-screen ads from SDK start through loading, showing, closing and reloading. Showing
 * picks a unit that is ready, raises a panel for one real second and then shows the ad;
 * MoveOnAfterAd stays false until the ad closes or fails, and is true at once when nothing can be
 * shown. A failed load is tried again after waits that double from 2 to 64 seconds. The tests set
 * a unit's fill before the load it should affect, move time by hand, and read the outcome from the
 * network's log and the telemetry breadcrumbs.
 */
#include <cmath>
#include <string>
#include <vector>

#include "ads_fixture.h"

namespace bv::test {
namespace {

using ::testing::ElementsAre;

class InterstitialTest : public AdsFixture {};

// One row of the unit choice: what is asked for, which units have loaded beforehand, and what must
// follow.
struct FlagCase {
  // Becomes part of the generated test name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  bool special;
  bool specialFills;
  bool regularFills;
  const char* shownUnit;  // null: nothing shown
  // The values expected under the "InterAdCrash" key, in this exact order.
  std::vector<std::string> crumbs;
  // The two reload flags are read only when shownUnit is null; rows that show an ad leave them
  // false.
  bool reloadsSpecial;
  bool reloadsRegular;
};

class InterstitialFlagTest : public AdsFixture, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(InterstitialFlagTest, PicksTheUnitAndLeavesItsBreadcrumbs) {
  const FlagCase& c = GetParam();
  // Set before the start because the first loads are answered inside StartWithAdsLoaded. Changing
  // the fill later affects the next load, not this one.
  network->SettingsFor("InterstitialSpecialAdId").fill = c.specialFills;
  network->SettingsFor("InterstitialAdId").fill = c.regularFills;
  AdsManager& ads = StartWithAdsLoaded();
  // Units that never fill keep retrying; let them be in a back-off wait, not loading now.
  network->SettingsFor("InterstitialSpecialAdId").fill = true;
  network->SettingsFor("InterstitialAdId").fill = true;
  // Drops what the start recorded, so the breadcrumbs compared below come from this show alone.
  telemetry->keys.clear();
  const std::size_t mark = LogMark();

  ads.ShowInterstitial(c.special);
  // With no ad to show, the caller may go on without waiting for the panel's second.
  EXPECT_EQ(ads.MoveOnAfterAd(), c.shownUnit == nullptr) << "right after the call";
  // Just past the one second for which the panel stands before the ad is shown.
  RealSeconds(1.1);

  EXPECT_EQ(telemetry->Values("InterAdCrash"), c.crumbs);
  std::vector<std::string> expected;
  if (c.shownUnit != nullptr) {
    expected.push_back(std::string(c.shownUnit) + " show");
    EXPECT_EQ(network->showing(), c.shownUnit);
    EXPECT_FALSE(ads.MoveOnAfterAd());
  } else {
    if (c.reloadsSpecial) {
      expected.emplace_back("InterstitialSpecialAdId load");
    }
    if (c.reloadsRegular) {
      expected.emplace_back("InterstitialAdId load");
    }
    EXPECT_FALSE(network->showing().has_value());
    EXPECT_TRUE(ads.MoveOnAfterAd());
  }
  // The retries of the units that did not fill are due only after this window.
  std::vector<std::string> flow;
  // Answers such as "loaded" also fall into this window, so only shows and loads are kept for the
  // comparison.
  for (const std::string& line : LogSince(mark)) {
    if (line.ends_with(" show") || line.ends_with(" load")) {
      flow.push_back(line);
    }
  }
  EXPECT_EQ(flow, expected);
}

// Rows two and four are the subtle ones. Asking for the special unit when only the regular one is
// ready shows the regular one. Asking with false while only the special one is ready shows
// nothing, and reloads just the regular unit, since the special one was never wanted.
INSTANTIATE_TEST_SUITE_P(
    Flags, InterstitialFlagTest,
    ::testing::Values(FlagCase{"SpecialFirst",
                               true,
                               true,
                               true,
                               "InterstitialSpecialAdId",
                               {"Started", "InInterSpecial1", "InInterSpecial2"},
                               false,
                               false},
                      FlagCase{"SpecialMissingFallsBackToRegular",
                               true,
                               false,
                               true,
                               "InterstitialAdId",
                               {"Started", "InInter1", "InInter2"},
                               false,
                               false},
                      FlagCase{"RegularOnlyWithFalse",
                               false,
                               true,
                               true,
                               "InterstitialAdId",
                               {"Started", "InInter1", "InInter2"},
                               false,
                               false},
                      FlagCase{"FalseIgnoresALoadedSpecial",
                               false,
                               true,
                               false,
                               nullptr,
                               {"Started", "InInterAdNotAvailable1", "InInterAdNotAvailable2",
                                "InInterAdNotAvailable3"},
                               false,
                               true},
                      FlagCase{"NoneReadyRefreshesBoth",
                               true,
                               false,
                               false,
                               nullptr,
                               {"Started", "InInterAdNotAvailable1", "InInterAdNotAvailable2",
                                "InInterAdNotAvailable3"},
                               true,
                               true}),
    [](const ::testing::TestParamInfo<FlagCase>& param) { return param.param.name; });

TEST_F(InterstitialTest, PanelShowsForOneRealSecondThenTheAdUntilItCloses) {
  AdsManager& ads = StartWithAdsLoaded();
  // At this scale one second of game time would take 10,000 real seconds, so a wait counted in
  // game time could not end within the test.
  engine.SetTimeScale(0.0001);  // a paused game: the wait is in real time
  ads.ShowInterstitial(true);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_TRUE(Panel()->activeSelf());
  // 0.9 s is still inside the panel's second; the further 0.2 s makes 1.1 s and passes its end.
  RealSeconds(0.9);
  EXPECT_FALSE(network->showing().has_value());
  RealSeconds(0.2);
  EXPECT_EQ(network->showing(), "InterstitialSpecialAdId");
  EXPECT_TRUE(Panel()->activeSelf());
  EXPECT_FALSE(ads.MoveOnAfterAd());

  RealSeconds(30.0);  // a real SDK waits for the player; so does ours
  EXPECT_FALSE(ads.MoveOnAfterAd());
  const std::size_t mark = LogMark();
  ASSERT_TRUE(network->CloseShowing());
  EXPECT_TRUE(ads.MoveOnAfterAd());
  EXPECT_FALSE(Panel()->activeSelf());
  // Closing reloads the same unit: the old object goes, a new load starts.
  EXPECT_THAT(LogSince(mark),
              ElementsAre("InterstitialSpecialAdId closed", "InterstitialSpecialAdId destroy",
                          "InterstitialSpecialAdId load"));
}

TEST_F(InterstitialTest, AFailedShowEndsTheFlowAndReloads) {
  AdsManager& ads = StartWithAdsLoaded();
  // Set after loading, so the unit is ready and gets chosen; the failure comes only when it is
  // shown.
  network->SettingsFor("InterstitialAdId").failShow = true;
  ads.ShowInterstitial(false);
  // Covers the panel's second and leaves time for the reload to be answered, which gives the last
  // "loaded" below.
  RealSeconds(1.2);
  EXPECT_TRUE(ads.MoveOnAfterAd());
  EXPECT_FALSE(Panel()->activeSelf());
  EXPECT_FALSE(network->showing().has_value());
  EXPECT_THAT(EventsOf("InterstitialAdId"),
              ElementsAre("load", "loaded", "show", "failedToShow", "destroy", "load", "loaded"));
}

TEST_F(InterstitialTest, RemovedAdsLetTheFlowGoOnAtOnceWithoutThePanel) {
  AdsManager& ads = StartWithAdsLoaded();
  // The ads are already loaded here, so it is the removal that stops the show and not a lack of
  // ads.
  ads.RemoveAdsFromGame();
  telemetry->keys.clear();
  ads.ShowInterstitial(true);
  EXPECT_TRUE(ads.MoveOnAfterAd());
  EXPECT_FALSE(Panel()->activeSelf());
  // Well past the panel's second, so a show that was merely delayed would be seen.
  RealSeconds(2.0);
  EXPECT_FALSE(network->showing().has_value());
  EXPECT_TRUE(telemetry->keys.empty());
}

TEST_F(InterstitialTest, RemovedAdsLoadNoInterstitialsButStillRewardedOnes) {
  AdsManager& ads = StartManager();
  // Must come before the SDK starts, because the start is what decides which units to load.
  ads.RemoveAdsFromGame();
  ads.InitializeAdSdk(true);
  RealSeconds(0.5);
  EXPECT_TRUE(EventsOf("InterstitialAdId").empty());
  EXPECT_TRUE(EventsOf("InterstitialSpecialAdId").empty());
  EXPECT_TRUE(EventsOf("banner0").empty());
  EXPECT_THAT(EventsOf("RewardedAdId"), ElementsAre("load", "loaded"));
  EXPECT_THAT(EventsOf("RewardedInterstitialSpecialAdId"), ElementsAre("load", "loaded"));
}

TEST_F(InterstitialTest, SdkStartLoadsBannersThenInterstitialsThenRewardedInOrder) {
  AdsManager& ads = StartManager();
  ads.InitializeAdSdk(true);
  // No frame has run yet, so consent and request settings must be in place when the call returns.
  // The loads follow during the single frame below.
  EXPECT_EQ(network->ccpaConsent(), true);
  EXPECT_EQ(network->gdprConsent(), true);
  EXPECT_EQ(network->gdprMessageVersion(), "v1.0.0");
  EXPECT_EQ(network->requestConfiguration().maxAdContentRating, "MA");
  EXPECT_FALSE(network->requestConfiguration().tagForChildDirectedTreatment);
  EXPECT_FALSE(network->requestConfiguration().tagForUnderAgeOfConsent);
  EXPECT_TRUE(network->raisesOnMainThread());
  const std::size_t mark = LogMark();
  Frames(1);
  EXPECT_TRUE(network->initialized());
  // Each banner is requested and hidden straight away, so it loads without appearing. The exact
  // list also proves that no unit is loaded twice.
  EXPECT_THAT(LogSince(mark),
              ElementsAre("banner0 bannerCreate", "banner0 bannerRequest", "banner0 bannerHide",
                          "banner1 bannerCreate", "banner1 bannerRequest", "banner1 bannerHide",
                          "InterstitialAdId load", "InterstitialSpecialAdId load",
                          "RewardedAdId load", "RewardedSpecialAdId load",
                          "RewardedInterstitialAdId load", "RewardedInterstitialSpecialAdId load"));
}

// The gaps between a failed answer and the next load of the same unit.
std::vector<double> RetryGaps(const std::vector<double>& failed, const std::vector<double>& loads) {
  // Both lists must be in ascending order. Failures at 1 and 4 with loads at 0, 3 and 8 give gaps
  // of 2 and 4. A failure with no later load adds nothing, so a retry still pending at the end is
  // left out.
  std::vector<double> gaps;
  for (double f : failed) {
    for (double l : loads) {
      if (l > f + 1e-9) {
        gaps.push_back(l - f);
        break;
      }
    }
  }
  return gaps;
}

// Compares only the first expected.size() gaps, so extra retries at the end do no harm. Each may
// be off by one frame at 60 per second: a 2 s wait passes between about 1.983 and 2.017 s. The
// ASSERT ends this helper but not the calling test.
void ExpectGaps(const std::vector<double>& gaps, const std::vector<double>& expected) {
  ASSERT_GE(gaps.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Delayed calls fire on the first frame at or after their time.
    EXPECT_NEAR(gaps[i], expected[i], 1.0 / 60.0 + 1e-6) << "retry " << i + 1;
  }
}

TEST_F(InterstitialTest, AUnitThatNeverFillsBacksOffUpToSixtyFourSeconds) {
  network->SettingsFor("InterstitialAdId").fill = false;
  network->SettingsFor("RewardedSpecialAdId").fill = false;
  AdsManager& ads = StartManager();
  ads.InitializeAdSdk(true);
  // The waits add up to 254 s; the other 5 s absorb the time the answers take and the rounding to
  // frames.
  RealSeconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 64 + 5);

  // One interstitial and one rewarded unit fail side by side, which shows that each keeps its own
  // count.
  for (const char* unit : {"InterstitialAdId", "RewardedSpecialAdId"}) {
    SCOPED_TRACE(unit);
    const std::vector<double> gaps = RetryGaps(TimesOf(unit, "loadFailed"), TimesOf(unit, "load"));
    ExpectGaps(gaps, {2, 4, 8, 16, 32, 64, 64, 64});
  }
  // The units that fill are loaded once and left alone.
  EXPECT_THAT(EventsOf("InterstitialSpecialAdId"), ElementsAre("load", "loaded"));
}

TEST_F(InterstitialTest, ASuccessResetsTheBackOff) {
  network->SettingsFor("InterstitialAdId").fill = false;
  AdsManager& ads = StartManager();
  ads.InitializeAdSdk(true);
  RealSeconds(2 + 4 + 8 + 1);  // three failures; the fourth retry waits 16 s
  network->SettingsFor("InterstitialAdId").fill = true;
  // The retries after 2, 4 and 8 s have gone out by now. The next is due about 30 s after the
  // start, inside the 31 s that have passed once this wait ends.
  RealSeconds(16);
  ASSERT_EQ(EventsOf("InterstitialAdId").back(), "loaded");

  // Show and close it: the reload after the close fails, and the retry waits 2 s again.
  network->SettingsFor("InterstitialAdId").fill = false;
  // The ad shown here was loaded before fill was turned off, so only the reload after its close
  // fails.
  ads.ShowInterstitial(false);
  RealSeconds(1.1);
  ASSERT_TRUE(network->CloseShowing());
  const double closedAt = clock.Now();
  // Enough for the failure and a 2 s wait. Without the reset the next wait would be 32 s, and no
  // load would follow in time.
  RealSeconds(5);
  const std::vector<double> loads = TimesOf("InterstitialAdId", "load");
  const std::vector<double> failed = TimesOf("InterstitialAdId", "loadFailed");
  std::vector<double> after;
  for (double f : failed) {
    if (f > closedAt) {
      after.push_back(f);
    }
  }
  ASSERT_FALSE(after.empty());
  // Only the first failure after the close is passed on, so the longer waits from before cannot
  // match.
  ExpectGaps(RetryGaps({after.front()}, loads), {2});
}

TEST_F(InterstitialTest, ASecondLoadAnsweredWhileARetryWaitsCancelsTheRetry) {
  network->SettingsFor("InterstitialAdId").fill = false;
  AdsManager& ads = StartManager();
  ads.InitializeAdSdk(true);
  RealSeconds(0.5);  // first failure: a retry in 2 s is pending
  network->SettingsFor("InterstitialAdId").fill = true;
  ads.LoadInterstitialAd();
  // Runs well past the moment the pending retry was due; had it survived, a third load would be in
  // the list.
  RealSeconds(10);
  EXPECT_THAT(EventsOf("InterstitialAdId"), ElementsAre("load", "loadFailed", "load", "loaded"));
}

}  // namespace
}  // namespace bv::test
