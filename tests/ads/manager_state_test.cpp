/*
 * Checks what the manager keeps beyond single ads: its stored keys, its one persistent instance,
 * the count of play time and its reaction to a lost network. Values are put into the store before
 * the manager starts, because it acts on them as it starts. From then on it counts game seconds
 * and writes them every minute, on leaving the foreground and when its object is switched off. At
 * 1500 seconds it stores the offline mark and counts no more. Foreground events and the connection
 * check are called through the engine's operation registry, by name.
 */
#include <string>

#include "ads_fixture.h"
#include "platform/net/network_reachability.h"
#include "platform/system/system_services_base.h"

namespace bv::test {
namespace {

using ::testing::ElementsAre;

class ManagerStateTest : public AdsFixture {};

TEST_F(ManagerStateTest, FirstStartWritesTheOfflineKeysAndKeepsTheScreenAwake) {
  AdsManager& ads = StartManager();
  EXPECT_EQ(store->GetString("IsOffline"), "No");
  // A missing key and a stored zero are different things: the start must really write the key. The
  // -1 default below would show up if it did not.
  EXPECT_TRUE(store->HasKey("GameplayTime"));
  EXPECT_EQ(store->GetInt("GameplayTime", -1), 0);
  EXPECT_FALSE(ads.GameOfflineStatus());
  EXPECT_TRUE(engine.environment().screenAwake);
  EXPECT_EQ(ads.RewardedAdFor, "None");
  EXPECT_EQ(ads.removeadsremainingads, 3);
}

TEST_F(ManagerStateTest, EveryStartPutsRemovedAdsBack) {
  // Stands for a value left by an earlier run; the start must overwrite it.
  store->SetString("IsAdRemoved", "Yes");
  AdsManager& ads = StartManager();
  EXPECT_EQ(store->GetString("IsAdRemoved"), "No");
  EXPECT_FALSE(ads.GetRemoveAdsStatus());

  ads.RemoveAdsFromGame();
  EXPECT_EQ(store->GetString("IsAdRemoved"), "Yes");
  EXPECT_TRUE(ads.GetRemoveAdsStatus());
  ads.ResetRemoveAds();
  EXPECT_EQ(store->GetString("IsAdRemoved"), "No");
  EXPECT_FALSE(ads.GetRemoveAdsStatus());

  // Anything but "No" counts as removed.
  store->SetString("IsAdRemoved", "maybe");
  EXPECT_TRUE(ads.GetRemoveAdsStatus());
}

TEST_F(ManagerStateTest, ASecondManagerDestroysItselfAndTheFirstKeepsItsState) {
  AdsManager& first = StartManager();
  first.RewardedAdFor = "Eagle";
  first.removeadsremainingads = 1;
  // Gives the first manager a count above zero, so a restart of its count would be noticed.
  RealSeconds(3.0);
  const int played = first.currentGameplayTime();

  engine.RegisterScene(
      "Later", [](Scene& scene) { scene.CreateRoot("AdsManager").AddComponent<AdsManager>(); });
  ASSERT_TRUE(engine.LoadSceneNow("Later"));
  // The duplicate comes to life with the scene; the managers are counted after a frame has run,
  // when one must be left.
  Frames(1);
  EXPECT_EQ(AdsManager::Existing(), &first);
  EXPECT_EQ(first.RewardedAdFor, "Eagle");
  EXPECT_EQ(first.removeadsremainingads, 1);
  EXPECT_GE(first.currentGameplayTime(), played);
  int managers = 0;
  engine.VisitLiveComponents([&managers](Component& c) {
    managers += c.TypeName() == "AdsManager" ? 1 : 0;
    return true;
  });
  EXPECT_EQ(managers, 1);
}

TEST_F(ManagerStateTest, InstanceCreatesAnUnconfiguredPersistentManager) {
  // The scene holds no manager, so Instance has to create one itself.
  engine.RegisterScene("Empty", [](Scene&) {});
  ASSERT_TRUE(engine.LoadSceneNow("Empty"));
  AdsManager& ads = AdsManager::Instance(engine);
  EXPECT_EQ(&AdsManager::Instance(engine), &ads);
  EXPECT_EQ(ads.gameObject().name(), "AdsManager");
  EXPECT_TRUE(ads.InterstitialAdId.empty());
  EXPECT_TRUE(ads.bannerAd.empty());
  // Loading a scene again replaces its contents; the same manager must still be there afterwards.
  ASSERT_TRUE(engine.LoadSceneNow("Empty"));
  EXPECT_EQ(AdsManager::Existing(), &ads);
  // With nothing configured, nothing shows and the flow still goes on.
  ads.ShowInterstitial(true);
  EXPECT_TRUE(ads.MoveOnAfterAd());
  // There is no slot 0 here. The call has no check of its own: it passes by returning normally.
  ads.ShowBanner(0);
}

// A count stored by an earlier run, the real time then played, and whether the offline mark must
// be reached.
struct PlayTimeCase {
  const char* name;
  int storedSeconds;
  double playSeconds;
  bool offlineAfter;
};

class PlayTimeMarkTest : public AdsFixture, public ::testing::WithParamInterface<PlayTimeCase> {};

TEST_P(PlayTimeMarkTest, ReachingTwentyFiveMinutesStoresOfflineAndLogsOnce) {
  const PlayTimeCase& c = GetParam();
  // Both keys must be in place before the start: the rows with 0.0 play seconds expect the mark to
  // be noticed during the start itself.
  store->SetString("IsOffline", "No");
  store->SetInt("GameplayTime", c.storedSeconds);
  AdsManager& ads = StartManager();
  RealSeconds(c.playSeconds);
  EXPECT_EQ(store->GetString("IsOffline"), c.offlineAfter ? "Yes" : "No");
  EXPECT_EQ(ads.GameOfflineStatus(), c.offlineAfter);
  if (c.offlineAfter) {
    EXPECT_THAT(telemetry->events, ElementsAre("gameplay_time"));
  } else {
    EXPECT_TRUE(telemetry->events.empty());
  }
}

// The mark is 25 * 60 = 1500 s. From 1499, a further 0.9 s completes no second and stays below it,
// while 1.05 s brings the count to 1500. Reaching the mark exactly is enough. The extra 0.05 s
// leaves room for a few frames.
INSTANTIATE_TEST_SUITE_P(
    Marks, PlayTimeMarkTest,
    ::testing::Values(PlayTimeCase{"OneSecondShort", 1499, 0.9, false},
                      PlayTimeCase{"OneSecondLater", 1499, 1.05, true},
                      PlayTimeCase{"StoredBeyondTheMarkAtStart", 1600, 0.0, true},
                      PlayTimeCase{"ExactlyTheMarkAtStart", 1500, 0.0, true},
                      PlayTimeCase{"FromZeroAfterTwentyFiveMinutes", 0, 1500.05, true}),
    [](const ::testing::TestParamInfo<PlayTimeCase>& param) { return param.param.name; });

TEST_F(ManagerStateTest, OfflineStaysForGoodAndTheCounterNeverStartsAgain) {
  store->SetString("IsOffline", "Yes");
  store->SetInt("GameplayTime", 12);
  AdsManager& ads = StartManager();
  // Long enough to pass a minute, when a running counter would have overwritten the stored 12.
  RealSeconds(70.0);
  EXPECT_EQ(ads.currentGameplayTime(), 0);
  EXPECT_EQ(store->GetInt("GameplayTime"), 12);
  EXPECT_TRUE(telemetry->events.empty());
  EXPECT_TRUE(ads.GameOfflineStatus());
}

TEST_F(ManagerStateTest, PlayTimeCountsGameSecondsOnly) {
  AdsManager& ads = StartManager();
  RealSeconds(10.05);
  EXPECT_EQ(ads.currentGameplayTime(), 10);
  // At scale zero real time goes on but game time stands still, so the count must stay at 10.
  engine.SetTimeScale(0.0);
  RealSeconds(100.0);
  EXPECT_EQ(ads.currentGameplayTime(), 10);
}

TEST_F(ManagerStateTest, PlayTimeIsStoredEveryMinuteWhileTheGameRuns) {
  // The count goes on from the stored value: 59.5 + 0.6 = 60.1 s crosses the first minute and
  // stores 100 + 60 = 160, and the next minute stores 220.
  store->SetInt("GameplayTime", 100);
  StartManager();
  RealSeconds(59.5);
  EXPECT_EQ(store->GetInt("GameplayTime"), 100) << "nothing stored before the first minute";
  RealSeconds(0.6);
  EXPECT_EQ(store->GetInt("GameplayTime"), 160);
  RealSeconds(60.0);
  EXPECT_EQ(store->GetInt("GameplayTime"), 220);
}

TEST_F(ManagerStateTest, PlayTimeIsStoredWhenTheAppLeavesTheForeground) {
  AdsManager& ads = StartManager();
  // An event, its argument, and whether it must write the count. Losing focus and entering pause
  // do; gaining focus and leaving pause do not.
  struct Step {
    const char* operation;
    bool arg;
    bool stores;
  };
  // Through the registry, as the app's window events reach the manager.
  const Step steps[] = {{"OnApplicationFocus", true, false},
                        {"OnApplicationPause", false, false},
                        {"OnApplicationFocus", false, true},
                        {"OnApplicationPause", true, true}};
  int seconds = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.operation) + (step.arg ? "(true)" : "(false)"));
    // No count can be -1, so finding it afterwards proves that nothing was written.
    store->SetInt("GameplayTime", -1);
    RealSeconds(7.0);
    // Time adds up over the steps, whether they store or not: the third step must store 21 and the
    // fourth 28.
    seconds += 7;
    std::string error;
    ASSERT_TRUE(engine.operations().Call(ads, step.operation, OpArg{step.arg}, &error)) << error;
    EXPECT_EQ(store->GetInt("GameplayTime"), step.stores ? seconds : -1);
  }
}

TEST_F(ManagerStateTest, PlayTimeIsStoredWhenTheManagerGoesAndNotAfterTheMark) {
  {
    AdsManager& ads = StartManager();
    RealSeconds(5.05);
    // Switching the object off is enough to store the count, well before the first minute is up.
    ads.gameObject().SetActive(false);
    EXPECT_EQ(store->GetInt("GameplayTime"), 5);
  }
  // Past the mark the count is no longer written.
  store->SetString("IsOffline", "Yes");
  store->SetInt("GameplayTime", 5);
  AdsManager::Existing()->SaveGameplayTime();
  EXPECT_EQ(store->GetInt("GameplayTime"), 5);
}

TEST_F(ManagerStateTest, ThePrivacyPolicyOpensThroughTheSystemAndKeepsItsRules) {
  // Records the addresses it is asked to open. The single entry expected at the end means that the
  // file address and the cleared link were both passed over.
  auto& system = engine.SetService<SystemServices>(
      std::make_shared<RecordingSystemServices>(engine, SystemConfig{"com.example", {"market"}}));
  AdsManager& ads = StartManager();
  EXPECT_TRUE(engine.environment().screenAwake);
  ads.PrivacyPolicyLink = "https://brimvale.example/privacy";
  ads.ShowPrivacyPolicy();
  ads.PrivacyPolicyLink = "file:///etc/passwd";
  ads.ShowPrivacyPolicy();
  ads.PrivacyPolicyLink.clear();
  ads.ShowPrivacyPolicy();
  EXPECT_EQ(system.openedAddresses(), std::vector<std::string>{"https://brimvale.example/privacy"});
}

TEST_F(ManagerStateTest, NoInternetStopsTheGameUntilTheNetworkIsBack) {
  // The probe given here reports a connection; SetOverride then replaces its answer during the
  // test.
  auto& reachability = engine.SetService<NetworkReachability>(
      std::make_shared<NetworkReachability>([] { return true; }));
  AdsManager& ads = StartManager();
  GameObject* popup = engine.FindPath("AdsManager/NoInternetPopup");

  // Reachable: the check ends at once and changes nothing.
  engine.SetTimeScale(0.5);
  EXPECT_FALSE(ads.StartSequence("CheckInternetConnectionCo", ads.CheckInternetConnectionCo()));
  EXPECT_DOUBLE_EQ(engine.timeScale(), 0.5);
  EXPECT_FALSE(popup->activeSelf());

  reachability.SetOverride(false);
  std::string error;
  // Called by name through the registry, which must start the sequence; the game is stopped before
  // the call returns.
  ASSERT_TRUE(engine.operations().Call(ads, "CheckInternetConnectionCo", OpArg{}, &error)) << error;
  EXPECT_EQ(engine.timeScale(), 0.0);
  EXPECT_TRUE(popup->activeSelf());
  const int played = ads.currentGameplayTime();
  RealSeconds(30.0);
  EXPECT_EQ(ads.currentGameplayTime(), played) << "a stopped game counts no play time";
  EXPECT_TRUE(popup->activeSelf());

  reachability.SetOverride(true);
  // Game time is standing still, so the waiting sequence must go on by frames. One frame is enough
  // to restore the scale and close the popup.
  Frames(1);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_DOUBLE_EQ(engine.timeScale(), 0.5);
  EXPECT_FALSE(ads.IsSequenceRunning("CheckInternetConnectionCo"));
}

TEST_F(ManagerStateTest, WithoutNetworkInterstitialsGoOnAtOnceAndRewardedAdsFail) {
  auto& reachability = engine.SetService<NetworkReachability>(
      std::make_shared<NetworkReachability>([] { return true; }));
  // The ads load while the network is still there, so a missing ad cannot be the reason that
  // nothing is shown.
  AdsManager& ads = StartWithAdsLoaded();
  reachability.SetOverride(false);
  telemetry->keys.clear();
  ads.ShowInterstitial(true);
  EXPECT_TRUE(ads.MoveOnAfterAd());
  // An interstitial gives up before its first breadcrumb, whereas the rewarded call below runs
  // through its "not available" steps and records all three.
  EXPECT_TRUE(telemetry->keys.empty());
  ads.ShowRewardedVideoAd(true);
  EXPECT_FALSE(network->showing().has_value());
  EXPECT_THAT(
      telemetry->Values("AdCrash"),
      ElementsAre("RewardedNotAvailable1", "RewardedNotAvailable2", "RewardedNotAvailable3"));
  // Both were ready, so neither is reloaded.
  EXPECT_THAT(EventsOf("RewardedAdId"), ElementsAre("load", "loaded"));
}

}  // namespace
}  // namespace bv::test
