/*
 * Drives the ads manager's rewarded and rewarded-interstitial flows against a simulated network
 * and checks what reaches the component that asked for the reward. A test starts the manager with
 * a requester in the scene, sets RewardedAdFor, calls a show method and then lets time pass or
 * drives the network directly. The key selects a component type and a result sequence by name, so
 * the fixture registers those sequences before a manager starts. An earned reward arrives as true,
 * an ad that can't be shown as false, and an early close as nothing. The last test checks the
 * table of operations callable by name.
 */
#include <string>
#include <vector>

#include "ads_fixture.h"
#include "platform/engine/operations.h"

namespace bv::test {
namespace {

using ::testing::ElementsAre;

/// A requester registered under the name of the flag unlock, recording its results.
class FlagManager final : public Component {
  BV_COMPONENT(FlagManager)

 public:
  // There is no suspension point, so the result is recorded in the sequence's first step. The
  // first test relies on this to see false before the show call has returned.
  Task FlagRewardedOrNotCo(bool result) {
    results.push_back(result);
    co_return;
  }
  std::vector<bool> results;
};

/// The level controller's name, for the skip-level key.
class PlayUI final : public Component {
  BV_COMPONENT(PlayUI)

 public:
  Task SkipLevelResultCo(bool result) {
    results.push_back(result);
    co_return;
  }
  std::vector<bool> results;
};

class RewardedTest : public AdsFixture {
 protected:
  // Dispatch goes by these strings, so they have to match the component's type name and the method
  // name in the manager's key table exactly.
  RewardedTest() {
    engine.operations().RegisterSequence("FlagManager", "FlagRewardedOrNotCo",
                                         &FlagManager::FlagRewardedOrNotCo);
    engine.operations().RegisterSequence("PlayUI", "SkipLevelResultCo", &PlayUI::SkipLevelResultCo);
  }

  // The lambda runs while the scene is being built, so flags is set by the time this returns. The
  // scene owns the component; flags only points to it.
  AdsManager& StartWithFlagManager(bool loaded = true) {
    auto addRequester = [this](Scene& scene) {
      flags = &scene.CreateRoot("FlagShop").AddComponent<FlagManager>();
    };
    return loaded ? StartWithAdsLoaded(addRequester) : StartManager(addRequester);
  }

  FlagManager* flags = nullptr;
};

// With nothing to show, the requester must still hear false, or it would wait for an answer that
// never comes.
TEST_F(RewardedTest, NoAdReadyGivesFalseBeforeTheCallReturnsAndReloadsBothUnits) {
  // Fill is switched off before the manager starts, because the first loads are made during
  // start-up.
  network->SettingsFor("RewardedAdId").fill = false;
  network->SettingsFor("RewardedSpecialAdId").fill = false;
  AdsManager& ads = StartWithFlagManager();
  RealSeconds(1.0);  // both wait for their first retry (2 s)
  // Later log checks see only what follows this mark. The pending 2 s retries aren't due yet, so a
  // load after it comes from the show call.
  const std::size_t mark = LogMark();
  telemetry->keys.clear();

  ads.RewardedAdFor = "CountryFlag";
  ads.ShowRewardedVideoAd(true);

  EXPECT_THAT(flags->results, ElementsAre(false));
  // No frame runs between the call and this check, so the two loads have no answers in the log
  // yet. The special unit is asked first.
  EXPECT_THAT(LogSince(mark), ElementsAre("RewardedSpecialAdId load", "RewardedAdId load"));
  EXPECT_THAT(
      telemetry->Values("AdCrash"),
      ElementsAre("RewardedNotAvailable1", "RewardedNotAvailable2", "RewardedNotAvailable3"));
  EXPECT_TRUE(telemetry->events.empty());
}

// The reward and the close are separate events. The result belongs to the reward, so a close that
// follows must not dispatch a second one.
TEST_F(RewardedTest, ARewardOnTheSpecialUnitDispatchesTrueOnceAndTheCloseOnlyReloads) {
  AdsManager& ads = StartWithFlagManager();
  telemetry->keys.clear();
  ads.RewardedAdFor = "CountryFlag";
  ads.ShowRewardedVideoAd(true);
  EXPECT_EQ(network->showing(), "RewardedSpecialAdId");
  EXPECT_TRUE(flags->results.empty());

  // The extra tenth of a second takes the clock past the end of the countdown, whatever length the
  // unit's settings give it.
  RealSeconds(network->SettingsOf("RewardedSpecialAdId").showSeconds + 0.1);
  EXPECT_THAT(flags->results, ElementsAre(true)) << "the countdown's end earns the reward";
  EXPECT_THAT(telemetry->events, ElementsAre("rewarded:CountryFlag"));
  EXPECT_FALSE(network->RewardShowing()) << "a reward is given once";

  const std::size_t mark = LogMark();
  ASSERT_TRUE(network->CloseShowing());
  // Half a second leaves room for the reload's answer, which is why "loaded" closes the expected
  // list.
  RealSeconds(0.5);
  EXPECT_THAT(flags->results, ElementsAre(true));
  EXPECT_THAT(LogSince(mark),
              ElementsAre("RewardedSpecialAdId closed", "RewardedSpecialAdId destroy",
                          "RewardedSpecialAdId load", "RewardedSpecialAdId loaded"));
  EXPECT_THAT(telemetry->Values("AdCrash"),
              ElementsAre("InRewardedSpecial", "InRewardedSpecialShow"));
}

// Passing false picks the ordinary unit instead of the special one. A player who leaves early gets
// no result at all, not a false.
TEST_F(RewardedTest, ClosingBeforeTheRewardDispatchesNothing) {
  AdsManager& ads = StartWithFlagManager();
  ads.RewardedAdFor = "CountryFlag";
  ads.ShowRewardedVideoAd(false);
  EXPECT_EQ(network->showing(), "RewardedAdId");
  RealSeconds(1.0);
  ASSERT_TRUE(network->CloseShowing());
  // The wait runs well past the countdown's end, to show that closing also cancelled the reward
  // still to come.
  RealSeconds(10.0);
  EXPECT_TRUE(flags->results.empty());
  EXPECT_THAT(telemetry->Values("AdCrash"), ElementsAre("InRewarded"));
}

TEST_F(RewardedTest, AFailedShowDispatchesFalseAndReloadsThatUnit) {
  AdsManager& ads = StartWithFlagManager();
  // This setting acts at show time, so the unit has already loaded normally and can be set to fail
  // after start-up.
  network->SettingsFor("RewardedSpecialAdId").failShow = true;
  ads.RewardedAdFor = "CountryFlag";
  ads.ShowRewardedVideoAd(true);
  EXPECT_TRUE(flags->results.empty());
  // The network reports a failed show as an event on a later frame, so the result is still missing
  // until one frame has run.
  Frames(1);
  EXPECT_THAT(flags->results, ElementsAre(false));
  // This is the unit's whole history since start-up. The failed ad is destroyed before its
  // replacement is requested, and the other unit keeps the ad it had.
  EXPECT_THAT(EventsOf("RewardedSpecialAdId"),
              ElementsAre("load", "loaded", "show", "failedToShow", "destroy", "load"));
  EXPECT_THAT(EventsOf("RewardedAdId"), ElementsAre("load", "loaded"));
}

// RewardShowing grants the reward at once, without running the countdown, and the result arrives
// within that same call.
TEST_F(RewardedTest, TheDriverRewardReachesTheRequester) {
  AdsManager& ads = StartWithFlagManager();
  ads.RewardedAdFor = "CountryFlag";
  ads.ShowRewardedVideoAd(true);
  ASSERT_TRUE(network->RewardShowing());
  EXPECT_THAT(flags->results, ElementsAre(true));
}

// The telemetry event doesn't depend on finding a requester: it is sent with the key as given,
// even when no result can be delivered.
TEST_F(RewardedTest, KeysWithoutARequesterDispatchNothing) {
  AdsManager& ads = StartWithFlagManager();
  struct Case {
    const char* key;
    const char* event;
  };
  // "None" has no row; "SkipLevel" has one, but no level controller is loaded; keys are
  // compared exactly.
  for (const Case& c : {Case{"None", "rewarded:None"}, Case{"SkipLevel", "rewarded:SkipLevel"},
                        Case{"countryflag", "rewarded:countryflag"}}) {
    SCOPED_TRACE(c.key);
    telemetry->events.clear();
    ads.RewardedAdFor = c.key;
    ads.ShowRewardedVideoAd(true);
    ASSERT_TRUE(network->RewardShowing());
    // Each round needs a free screen and a fresh ad. Closing starts the reload, and the half
    // second after it lets that load finish before the next key is tried.
    ASSERT_TRUE(network->CloseShowing());
    RealSeconds(0.5);
    EXPECT_THAT(telemetry->events, ElementsAre(c.event));
    EXPECT_TRUE(flags->results.empty());
  }
}

TEST_F(RewardedTest, AnInactiveRequesterIsNotFound) {
  AdsManager& ads = StartWithFlagManager();
  // The object is deactivated, not destroyed, so flags stays valid for the check below.
  flags->gameObject().SetActive(false);
  ads.RewardedAdFor = "CountryFlag";
  ads.ShowRewardedVideoAd(true);
  ASSERT_TRUE(network->RewardShowing());
  EXPECT_TRUE(flags->results.empty());
}

TEST_F(RewardedTest, RewardedInterstitialUsesItsOwnUnitsAndBreadcrumbs) {
  PlayUI* play = nullptr;
  // The builder writes to the local play while the manager starts, so the pointer is set before it
  // is first read.
  AdsManager& ads = StartWithAdsLoaded(
      [&play](Scene& scene) { play = &scene.CreateRoot("PlayUI").AddComponent<PlayUI>(); });
  ASSERT_FALSE(ads.IsRewardedInterstitialAdNull());
  telemetry->keys.clear();
  ads.RewardedAdFor = "SkipLevel";
  ads.ShowRewardedInterstitialAd(true);
  EXPECT_EQ(network->showing(), "RewardedInterstitialSpecialAdId");
  ASSERT_TRUE(network->RewardShowing());
  EXPECT_THAT(play->results, ElementsAre(true));
  EXPECT_THAT(telemetry->Values("AdCrash"),
              ElementsAre("InRewardedInterSpecial", "InRewardedInterSpecialShow"));
}

// The check covers the ordinary and the special unit together: one missing ad is enough to make it
// report null.
TEST_F(RewardedTest, RewardedInterstitialIsNullWhileEitherUnitIsMissing) {
  network->SettingsFor("RewardedInterstitialAdId").fill = false;
  AdsManager& ads = StartWithFlagManager();
  EXPECT_TRUE(ads.IsRewardedInterstitialAdNull());
  network->SettingsFor("RewardedInterstitialAdId").fill = true;
  // The first retry comes 2 s after the failure and its answer about 0.1 s later, so 2.5 s covers
  // both.
  RealSeconds(2.5);
  EXPECT_FALSE(ads.IsRewardedInterstitialAdNull());

  // A reload empties the field until the answer comes.
  ads.RewardedAdFor = "None";
  ads.ShowRewardedInterstitialAd(false);
  ASSERT_TRUE(network->CloseShowing());
  // No frame has run since the close, so the reload is still open. The 0.2 s that follow outlast
  // its default delay of 0.1 s.
  EXPECT_TRUE(ads.IsRewardedInterstitialAdNull());
  RealSeconds(0.2);
  EXPECT_FALSE(ads.IsRewardedInterstitialAdNull());
}

// Removing ads must leave rewarded ads working, since the player asks for those in exchange for
// something.
TEST_F(RewardedTest, RemovedAdsDoNotStopRewardedAds) {
  AdsManager& ads = StartWithFlagManager();
  ads.RemoveAdsFromGame();
  ads.RewardedAdFor = "CountryFlag";
  ads.ShowRewardedVideoAd(true);
  ASSERT_TRUE(network->RewardShowing());
  EXPECT_THAT(flags->results, ElementsAre(true));
}

TEST_F(RewardedTest, ARequesterWithoutItsResultSequenceRegisteredIsSkipped) {
  // The eagle unlock's type is found by name, but its result sequence was never registered:
  // the result is dropped with a log line and the game goes on.
  class EagleManager final : public Component {
   public:
    // The lookup goes by this name, so the component is found and the dispatch gets as far as the
    // missing sequence.
    std::string_view TypeName() const override { return "EagleManager"; }
  };
  AdsManager& ads = StartWithAdsLoaded(
      [](Scene& scene) { scene.CreateRoot("Eagle").AddComponent<EagleManager>(); });
  ads.RewardedAdFor = "Eagle";
  ads.ShowRewardedVideoAd(true);
  EXPECT_TRUE(network->RewardShowing());
  EXPECT_THAT(telemetry->events, ElementsAre("rewarded:Eagle"));
}

// Callers reach these operations by text, so a changed name, argument kind or sequence flag would
// break them without a compile error.
TEST(AdsOperationsTest, RegistersThePublicOperationsByName) {
  OperationRegistry registry;
  RegisterAdsOperations(registry);
  struct Case {
    const char* method;
    ArgKind kind;
    bool sequence;
  };
  for (const Case& c :
       {Case{"InitializeAdSdk", ArgKind::Bool, false},
        Case{"ShowInterstitial", ArgKind::Bool, false},
        Case{"ShowRewardedVideoAd", ArgKind::Bool, false},
        Case{"ShowRewardedInterstitialAd", ArgKind::Bool, false},
        Case{"ShowBanner", ArgKind::Int, false}, Case{"HideBanner", ArgKind::Int, false},
        Case{"DestroyBanner", ArgKind::Int, false},
        Case{"LoadInterstitialAd", ArgKind::None, false},
        Case{"RemoveAdsFromGame", ArgKind::None, false},
        Case{"ShowPrivacyPolicy", ArgKind::None, false},
        Case{"OnApplicationPause", ArgKind::Bool, false},
        Case{"OnApplicationFocus", ArgKind::Bool, false},
        Case{"CheckInternetConnectionCo", ArgKind::None, true}}) {
    SCOPED_TRACE(c.method);
    const Operation* op = registry.Find("AdsManager", c.method);
    // The assertion ends the test on a missing name, because the lines below read through the
    // pointer.
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->kind, c.kind);
    EXPECT_EQ(op->isSequence, c.sequence);
  }
}

}  // namespace
}  // namespace bv::test
