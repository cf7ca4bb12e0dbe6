/*
 * Checks when the requester of a rewarded interstitial is told that its ad closed without a
 * reward. The handler is set before the show and is called at most once: on a close with no reward
 * before it, but not after a reward or when no ad was at hand.
 */
#include <string>

#include "ads_fixture.h"

namespace bv::test {
namespace {

struct NoRewardCase {
  const char* what;
  bool adAtHand;
  bool reward;
  // How many times the handler must have run, both after the first request and after a later one.
  int heard;
};

class NoRewardTest : public AdsFixture, public ::testing::WithParamInterface<NoRewardCase> {};

TEST_P(NoRewardTest, TheRequesterHearsOnceWhenTheAdClosesBeforeItsRewardAndNeverOtherwise) {
  const NoRewardCase& c = GetParam();
  network->SettingsFor("RewardedInterstitialAdId").fill = c.adAtHand;
  network->SettingsFor("RewardedInterstitialSpecialAdId").fill = c.adAtHand;
  AdsManager& ads = StartWithAdsLoaded();
  int heard = 0;
  ads.RewardedAdFor = "SkipLevel";
  ads.SetClosedWithoutRewardHandler([&heard] { ++heard; });
  ads.ShowRewardedInterstitialAd(true);
  if (c.adAtHand) {
    ASSERT_EQ(network->showing(), "RewardedInterstitialSpecialAdId");
    if (c.reward) {
      ASSERT_TRUE(network->RewardShowing());
    }
    ASSERT_TRUE(network->CloseShowing());
  }
  RealSeconds(0.5);
  EXPECT_EQ(heard, c.heard);

  // The handler belongs to that request only: a later ad closed unrewarded says nothing.
  if (c.adAtHand) {
    // Gives the unit time to reload after its close, so that a second ad is ready.
    RealSeconds(1.0);
    // No handler is set for this request, so a rise in the count would mean the first one had been
    // kept.
    ads.ShowRewardedInterstitialAd(true);
    ASSERT_TRUE(network->showing().has_value());
    network->CloseShowing();
    RealSeconds(0.5);
    EXPECT_EQ(heard, c.heard);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, NoRewardTest,
    ::testing::Values(NoRewardCase{"closed before the reward", true, false, 1},
                      NoRewardCase{"closed after the reward", true, true, 0},
                      NoRewardCase{"no ad: the false result says it", false, false, 0}));

}  // namespace
}  // namespace bv::test
