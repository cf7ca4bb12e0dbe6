/*
 * Tests the analytics manager on top of a local SDK and crash reporter that write to a temporary
 * folder. Creating the manager starts a check of the SDK; until that has succeeded, events, crash
 * keys and exceptions are discarded. Most tests therefore obtain a ready manager first, call its
 * operations and compare what the two services recorded. The remaining ones cover a check that
 * fails, an engine without an SDK and a second manager in a later scene.
 */
#include "analytics/analytics_manager.h"

#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "analytics_fixture.h"

namespace bv::test {
namespace {

class AnalyticsManagerTest : public AnalyticsFixture {
 protected:
  // The manager must be created before the check is waited for, since its creation is what starts
  // the check. The frames run by FinishStartupCheck then carry the result back to the main thread.
  AnalyticsManager& ReadyManager() {
    AnalyticsManager& manager = AnalyticsManager::Instance(engine);
    FinishStartupCheck();
    EXPECT_TRUE(manager.IsReadyToUse());
    return manager;
  }
};

// The manager lives in the persistent scene, so loading another scene doesn't take it away.
TEST_F(AnalyticsManagerTest, InstanceCreatesOnePersistentManager) {
  AnalyticsManager& manager = AnalyticsManager::Instance(engine);
  EXPECT_EQ(&AnalyticsManager::Instance(engine), &manager);
  EXPECT_EQ(manager.gameObject().name(), "AnalyticsManager");
  EXPECT_EQ(manager.gameObject().scene(), &engine.persistentScene());
}

TEST_F(AnalyticsManagerTest, BecomesReadyWhenTheCheckSucceedsAndSwitchesOnCollection) {
  AnalyticsManager& manager = AnalyticsManager::Instance(engine);
  EXPECT_FALSE(manager.IsReadyToUse());
  EXPECT_EQ(manager.app(), nullptr);
  FinishStartupCheck();
  EXPECT_TRUE(manager.IsReadyToUse());
  ASSERT_NE(manager.app(), nullptr);
  // Collection is switched on by the manager once the check has succeeded, as is the reporting of
  // uncaught errors as fatal.
  EXPECT_TRUE(local.sdk->collectionEnabled());
  EXPECT_TRUE(local.crashReporter->reportsUncaughtAsFatal());
}

TEST_F(AnalyticsManagerTest, EveryOperationSendsItsEventInOrder) {
  AnalyticsManager& m = ReadyManager();
  m.MostPlayedMode("parkingmode");
  // Levels are passed as text, so the leading zero of "07" survives into the event name.
  m.MostPlayedLevel("parkingmode", "07");
  m.MostCompleteLevel("parkingmode", "07");
  m.MostFailedLevel("brimvalemode", "12");
  m.ModeLevelLikeDislike("brimvalemode", "12", "like");
  m.CustomAdClick("tovrin");
  // The full name would be longer than 40 characters, so the manager cuts the end: 24 for the
  // prefix and 16 of the key.
  m.RewardedAdWatchedFor("AdvTrainingAndParkingMode");
  m.GameplayTimeAchievement();
  const std::vector<std::string> expected = {
      "most_played_mode_parkingmode",
      "parkingmode_most_played_level_07",
      "parkingmode_most_complete_level_07",
      "brimvalemode_most_failed_level_12",
      "brimvalemode_12_like",
      "custom_ad_tovrin_clicked",
      "rewarded_ad_watched_for_AdvTrainingAndPa",
      "gameplay_time_achievement_25mins",
  };
  EXPECT_EQ(local.sdk->LoggedEvents(), expected);
  std::vector<std::string> onDisk;
  // The file is read back as well, to show that the events are written out in the same order as
  // they are kept in memory.
  for (const auto& line : ReadJsonLines(dataDir.path() / LocalAnalyticsSdk::kEventsFile)) {
    onDisk.push_back(line.at("name"));
  }
  EXPECT_EQ(onDisk, expected);
}

// Only the rewarded-ad name is shortened by the manager. This one goes out at 43 characters and is
// refused by the SDK, so it turns up in the dropped list.
TEST_F(AnalyticsManagerTest, AnOverlongLevelNameReachesTheServiceUncutAndIsDropped) {
  AnalyticsManager& m = ReadyManager();
  m.MostPlayedLevel("advtrainingmode", "123456789");
  EXPECT_TRUE(local.sdk->LoggedEvents().empty());
  EXPECT_EQ(local.sdk->DroppedEvents(),
            (std::vector<std::string>{"advtrainingmode_most_played_level_123456789"}));
}

TEST_F(AnalyticsManagerTest, WhatArrivesBeforeTheCheckIsLostNotQueued) {
  AnalyticsManager& m = AnalyticsManager::Instance(engine);
  m.MostPlayedMode("trainingmode");
  m.LogCrashCustomKey("InterAdCrash", "Started");
  FinishStartupCheck();
  m.MostPlayedMode("parkingmode");
  EXPECT_EQ(local.sdk->LoggedEvents(), (std::vector<std::string>{"most_played_mode_parkingmode"}));
  // An empty dropped list shows that the early event was stopped in the manager and didn't reach
  // the SDK.
  EXPECT_TRUE(local.sdk->DroppedEvents().empty());
  EXPECT_TRUE(local.crashReporter->CustomKeys().empty());
}

TEST_F(AnalyticsManagerTest, CrashKeysKeepTheLatestStepAndExceptionsAreNonFatal) {
  AnalyticsManager& m = ReadyManager();
  m.LogCrashCustomKey("InterAdCrash", "Started");
  m.LogCrashCustomKey("InterAdCrash", "InInterSpecial1");
  m.LogCrashCustomKey("AdCrash", "InRewarded");
  // The report takes a copy of the keys and log lines as they stand at this moment, so the steps
  // have to be recorded first.
  m.LogCrashException(std::runtime_error("rewarded show failed"));
  EXPECT_EQ(local.crashReporter->CustomKeys(),
            (std::map<std::string, std::string>{{"AdCrash", "InRewarded"},
                                                {"InterAdCrash", "InInterSpecial1"}}));
  const auto reports = local.crashReporter->Reports();
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_FALSE(reports[0].fatal);
  EXPECT_EQ(reports[0].type, "std::runtime_error");
  EXPECT_EQ(reports[0].message, "rewarded show failed");
  EXPECT_EQ(reports[0].keys.at("InterAdCrash"), "InInterSpecial1");
  // The keys hold just the latest value, while the log keeps each step. "Started" is gone from the
  // keys but still readable here.
  EXPECT_EQ(reports[0].logs,
            (std::vector<std::string>{"InterAdCrash: Started", "InterAdCrash: InInterSpecial1",
                                      "AdCrash: InRewarded"}));
}

TEST_F(AnalyticsManagerTest, ASecondManagerDestroysItselfAndTheFirstStaysReady) {
  AnalyticsManager& first = ReadyManager();
  engine.RegisterScene("Later", [](Scene& scene) {
    scene.CreateRoot("AnalyticsManager").AddComponent<AnalyticsManager>();
  });
  ASSERT_TRUE(engine.LoadSceneNow("Later"));
  // The extra frames give the second manager time to notice the first and for its object to be
  // removed.
  Frames(2);
  // A duplicate that tidied up carelessly could clear the shared instance as it goes; the first
  // manager must still be registered and working.
  EXPECT_EQ(AnalyticsManager::Existing(), &first);
  EXPECT_TRUE(first.IsReadyToUse());
  EXPECT_EQ(engine.activeScene()->FindRoot("AnalyticsManager"), nullptr);
  first.CustomAdClick("kelmor");
  EXPECT_EQ(local.sdk->LoggedEvents(), (std::vector<std::string>{"custom_ad_kelmor_clicked"}));
}

class FailedCheck : public AnalyticsFixture {
 protected:
  // Replaces the base set-up without calling it, so the services are installed once, with the
  // unusable folder.
  void SetUp() override {
    // A plain file takes the place of a parent folder, so the data folder below it can't be
    // created and the check fails. The temporary stream closes the file at the end of the
    // statement.
    std::ofstream(dataDir.path() / "blocked") << "x";
    local = InstallLocalAnalytics(engine, dataDir.path() / "blocked" / "data");
  }
};

TEST_F(FailedCheck, NoOperationReachesTheServices) {
  // The capture has to exist before the manager does, or the warning from the failed check would
  // be missed.
  LogCapture capture;
  AnalyticsManager& m = AnalyticsManager::Instance(engine);
  FinishStartupCheck();
  EXPECT_FALSE(m.IsReadyToUse());
  EXPECT_EQ(m.app(), nullptr);
  m.MostPlayedMode("trainingmode");
  m.RewardedAdWatchedFor("Eagle");
  m.LogCrashCustomKey("AdCrash", "InRewarded");
  m.LogCrashException(std::runtime_error("x"));
  EXPECT_TRUE(local.sdk->LoggedEvents().empty());
  EXPECT_TRUE(local.sdk->DroppedEvents().empty());
  EXPECT_TRUE(local.crashReporter->CustomKeys().empty());
  EXPECT_TRUE(local.crashReporter->Reports().empty());
  EXPECT_FALSE(local.sdk->collectionEnabled());
  EXPECT_TRUE(capture.Contains("SDK not available"));
}

TEST_F(AnalyticsManagerTest, WithoutAnSdkTheGameRunsWithAnalyticsOff) {
  VirtualClock bareClock;
  // This engine has no analytics services at all, unlike the fixture's own, which stays idle
  // during the test.
  Engine bare(bareClock);
  // The fixture's manager would be the instance otherwise.
  ASSERT_EQ(AnalyticsManager::Existing(), nullptr);
  // The instance is shared between engines, so this call creates the manager in the bare engine
  // only because none exists yet.
  AnalyticsManager& m = AnalyticsManager::Instance(bare);
  bareClock.Advance(0.1);
  bare.RunFrame();
  m.MostPlayedMode("trainingmode");
  EXPECT_FALSE(m.IsReadyToUse());
}

}  // namespace
}  // namespace bv::test
