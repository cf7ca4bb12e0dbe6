/*
 * Takes a level to its end by completion, failure or a skip, and checks progress, panels, events
 * and ads on the way. The truck is teleported into a stop zone or a deadly zone, and the game then
 * runs for a set time so that fills, countdowns and delays can pass. An end sequence waits on its
 * ad, so CloseAdWithin has to come before the panel is expected. Tables of cases delete dataDir
 * before they build a game, because progress stored by one row would change the next.
 */
#include <string>

#include "tests/route/route_level.h"

namespace bv::test {
namespace {

using nlohmann::json;

// The stop zone belongs to the level's destination: level 1 ends at the first path and level 16 at
// the second, so a case must pair its level with the matching zone.
constexpr const char* kStopZone1 = "FinalPoints/SeaPort/StopZone";
constexpr const char* kStopZone16 = "FinalPoints/China/StopZone";
constexpr const char* kFill = "**/ParkingFillImage";

TEST_F(RouteTest, StopZoneFillsPerPhysicsStepDrainsOutsideAndGrowsAgainOnReentry) {
  RouteLevel game(dataDir, 1);
  ASSERT_TRUE(game.Teleport(kStopZone1));
  game.Advance(0.2);  // ten physics steps
  // Ten steps of 0.01 give 0.10, and the tolerance allows for one step more or fewer.
  EXPECT_NEAR(game.Fill(kFill), 0.10F, 0.011F);
  EXPECT_TRUE(game.Shown("**/ParkingImage"));

  ASSERT_TRUE(game.Teleport("StartingPoint/India1"));
  game.Step(3);  // draining goes by frames, 0.01 each
  const float drained = game.Fill(kFill);
  // Three frames take about 0.03 off, leaving near 0.07. The lower bound shows that leaving the
  // zone drains the fill bit by bit and does not reset it.
  EXPECT_LT(drained, 0.10F);
  EXPECT_GT(drained, 0.05F);

  ASSERT_TRUE(game.Teleport(kStopZone1));
  game.Advance(0.2);
  // From about 0.07 another ten steps lead to about 0.17. The tolerance is two steps wide, since
  // the fill may also change slightly around the teleport.
  EXPECT_NEAR(game.Fill(kFill), drained + 0.10F, 0.021F) << "grows again from where it was";
  EXPECT_EQ(game.IntSetting("LevelCompleted"), 1) << "not done yet";
}

TEST_F(RouteTest, CompletionRaisesProgressOnlyForTheHighestOpenLevelAndHidesNextOnTheLast) {
  struct Case {
    int level;
    int storedBefore;
    int storedAfter;
    bool nextShown;
    const char* zone;
    bool countUnknown;
  };
  const Case cases[] = {
      {1, 1, 2, true, kStopZone1, false},       // the highest open level: one more opens
      {1, 3, 3, true, kStopZone1, false},       // a replay changes nothing
      {16, 16, 16, false, kStopZone16, false},  // the last level never opens a 17th
      // Started without the menu, the number of levels comes from the catalogue.
      {16, 16, 16, false, kStopZone16, true},
  };
  for (const Case& c : cases) {
    // Packs the row into one number for the failure message: level 1 with 3 stored reads 103, and
    // the last row reads 11616, where the 10000 marks the unknown count.
    SCOPED_TRACE(c.level * 100 + c.storedBefore + (c.countUnknown ? 10000 : 0));
    std::filesystem::remove_all(dataDir);
    RouteLevel game(dataDir, c.level);
    if (c.countUnknown) {
      // Clearing the count and restarting makes the scene work it out again. The assertion stops
      // the row if that fails, as the check for the hidden next button depends on the count.
      game.Send({{"cmd", "game.set"}, {"field", "TotalLevels"}, {"value", 0}});
      game.Restart();
      ASSERT_EQ(game.State()["gameManager"]["TotalLevels"], 16);
    }
    // A fresh store holds 1, so the row's progress is written after the start and before the zone
    // fills, in time for completion to compare it with the level.
    game.SetSetting("LevelCompleted", c.storedBefore);
    ASSERT_TRUE(game.Teleport(c.zone));
    // A full fill is 100 steps of 0.02 s, or 2.0 s, so the level is completed just before this
    // ends.
    game.Advance(2.1);
    EXPECT_FALSE(game.Shown("**/PlayPanel"));
    EXPECT_FALSE(game.Vehicle()["engineRunning"]);

    // Two seconds of the success sound, then the interstitial, then a second, then the panel.
    ASSERT_TRUE(game.CloseAdWithin(3.0));
    EXPECT_FALSE(game.Shown("**/LevelCompletePanel"));
    EXPECT_TRUE(game.UntilShown("**/LevelCompletePanel", 1.5));
    EXPECT_EQ(game.IntSetting("LevelCompleted"), c.storedAfter);
    EXPECT_EQ(game.Shown("**/LevelCompletePanel/Card/NextLevelButton"), c.nextShown);
    // Event names carry the level with two digits, so level 1 is counted under "01" and level 16
    // under "16".
    const std::string number =
        c.level < 10 ? "0" + std::to_string(c.level) : std::to_string(c.level);
    EXPECT_EQ(game.CountEvents("brimvalemode_most_complete_level_" + number), 1);
    EXPECT_TRUE(game.Ads()["banners"]["banner1"]["visible"]);

    // A finished run cannot fail afterwards.
    ASSERT_TRUE(game.Teleport("DeadlyZones/HarbourWater"));
    // Three seconds are longer than the failure sequence needs to show its panel, so its absence
    // means the failure was ignored and not merely late.
    game.Advance(3.0);
    EXPECT_FALSE(game.Shown("**/GameOverPanel"));
    EXPECT_FALSE(game.Shown("**/SkipChallegnePopUp"));
    EXPECT_EQ(game.CountEvents("brimvalemode_most_failed_level_" + number), 0);
  }
}

TEST_F(RouteTest, NextFromTheCompletionPanelOpensTheMenuWayRound) {
  RouteLevel game(dataDir, 1);
  ASSERT_TRUE(game.Teleport(kStopZone1));
  game.Advance(2.1);
  ASSERT_TRUE(game.CloseAdWithin(3.0));
  ASSERT_TRUE(game.UntilShown("**/LevelCompletePanel", 1.5));
  ASSERT_TRUE(game.Click("**/NextLevelButton"));
  EXPECT_TRUE(game.UntilScene("Loading", 0.5));
  // The flag is read after the scene change, so it has to survive the switch to Loading.
  EXPECT_EQ(game.State()["gameManager"]["FromNext"], true);
}

TEST_F(RouteTest, FailureByDeadlyZoneOrTerrainShowsTheFailurePanelOnceAndCannotComplete) {
  struct Case {
    const char* how;
    const char* path;
    std::vector<float> offset;
  };
  // The second case lowers the truck 2.5 below its own starting point, so it fails by touching the
  // ground without being in a deadly zone.
  const Case cases[] = {
      {"harbour water", "DeadlyZones/HarbourWater", {0, 0, 0}},
      {"cab on the ground", "StartingPoint/India1", {0, -2.5F, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::filesystem::remove_all(dataDir);
    RouteLevel game(dataDir, 1, NoSkipOffer());
    game.StartEngine();
    ASSERT_TRUE(game.Teleport(c.path, c.offset));
    game.Step(10);
    EXPECT_TRUE(game.State()["gameManager"]["IsGameOverCalled"]);
    EXPECT_FALSE(game.Vehicle()["engineRunning"]);
    EXPECT_FALSE(game.Shown("**/PlayPanel"));
    EXPECT_TRUE(game.Object("**/GameOverSfx")["playing"]);
    EXPECT_FALSE(game.Shown("**/SkipChallegnePopUp")) << "no rewarded interstitial at hand";

    // Meanwhile a second failure and the stop zone do nothing.
    ASSERT_TRUE(game.Teleport("DeadlyZones/EdgeNorth"));
    game.Step(5);
    ASSERT_TRUE(game.Teleport(kStopZone1));
    // A second in the zone would normally fill half of the ring, so a value under 0.01 shows that
    // the zone no longer counts after a failure.
    game.Advance(1.0);
    EXPECT_LT(game.Fill(kFill), 0.01F);

    ASSERT_TRUE(game.CloseAdWithin(2.0));
    EXPECT_TRUE(game.UntilShown("**/GameOverPanel", 0.5));
    // The count is still one although the truck entered another deadly zone after the first
    // failure.
    EXPECT_EQ(game.CountEvents("brimvalemode_most_failed_level_01"), 1);
    EXPECT_EQ(game.IntSetting("LevelCompleted"), 1);
    EXPECT_FALSE(game.Shown("**/LevelCompletePanel"));
    // The rating from the failure panel names the real level.
    ASSERT_TRUE(game.Click("**/GameOverPanel/Card/LikeBtn"));
    EXPECT_EQ(game.CountEvents("brimvalemode_01_like"), 1);
  }
}

class SkipOffer : public RouteTest {
 protected:
  /// Fails the level in the harbour water once the ads have loaded; the offer appears at once.
  static void Fail(RouteLevel& game) {
    game.Advance(0.3);
    // ASSERT macros need a function returning void, and a failed one leaves this helper without
    // ending the test that called it.
    ASSERT_TRUE(game.Teleport("DeadlyZones/HarbourWater"));
    game.Step(2);
    ASSERT_TRUE(game.Shown("**/SkipChallegnePopUp"));
  }
};

TEST_F(SkipOffer, CountsFiveSecondsThenShowsTheAdAndASkipStoresProgressAndOpensLoading) {
  RouteLevel game(dataDir, 1);
  Fail(game);
  EXPECT_FALSE(game.Shown("**/GameOverPanel"));
  EXPECT_EQ(game.Text("**/CountDownText"), "AD Starts In 05");
  game.Advance(1.0);
  EXPECT_EQ(game.Text("**/CountDownText"), "AD Starts In 04");
  // One second has already passed, so four more complete the five and the ad replaces the offer.
  game.Advance(4.0);
  EXPECT_EQ(game.AdShowing(), "RewardedInterstitialSpecialAdId");
  EXPECT_FALSE(game.Shown("**/SkipChallegnePopUp"));

  // The reward has to be granted before the ad is closed. Closing it without one counts as no
  // skip, as the next test shows.
  ASSERT_TRUE(game.Send({{"cmd", "ads.reward"}})["ok"]);
  game.Send({{"cmd", "ads.close"}});
  game.Step(1);
  EXPECT_TRUE(game.Shown("**/AdForSkipLevelPanel"));
  EXPECT_EQ(game.Text("**/AdStatus"),
            "- THIS LEVEL IS SKIPPED\n- LOADING NEXT LEVEL. PLEASE WAIT!");
  EXPECT_TRUE(game.UntilShown("**/LoadingNextLevelPanel", 3.2));
  EXPECT_TRUE(game.UntilScene("Loading", 3.2));
  // The skip opens level 2 as a completion would, although no completion event may be counted for
  // it.
  EXPECT_EQ(game.IntSetting("LevelCompleted"), 2);
  EXPECT_EQ(game.State()["gameManager"]["FromNext"], true);
  // A skip is no completion.
  EXPECT_EQ(game.CountEvents("brimvalemode_most_complete_level_01"), 0);
}

TEST_F(SkipOffer, DeclineCloseWithoutRewardAndUnavailableAdAllEndOnTheFailurePanel) {
  struct Case {
    const char* what;
    bool decline;
    bool failShow;
  };
  const Case cases[] = {
      {"declined during the countdown", true, false},
      {"ad closed before the reward", false, false},
      {"ad could not be shown", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dataDir);
    RouteLevel game(dataDir, 1);
    // The ad is told to fail before the level does, so the setting is in place when the countdown
    // ends and the ad is requested.
    if (c.failShow) {
      game.Send(
          {{"cmd", "ads.set"}, {"unit", "RewardedInterstitialSpecialAdId"}, {"failShow", true}});
    }
    Fail(game);
    if (c.decline) {
      ASSERT_TRUE(game.Click("**/NoThanksBtn"));
      EXPECT_FALSE(game.Shown("**/SkipChallegnePopUp"));
    } else {
      game.Advance(5.0);
    }
    if (c.failShow) {
      game.Step(1);
      EXPECT_EQ(game.Text("**/AdStatus"), "- AD NOT AVAILABLE\nTRY NEXT TIME");
      EXPECT_TRUE(game.Shown("**/AdForSkipLevelPanel"));
      // The message stays up for a while before the failure sequence goes on, so this time has to
      // pass before the interstitial is awaited.
      game.Advance(2.0);
    } else if (!c.decline) {
      ASSERT_EQ(game.AdShowing(), "RewardedInterstitialSpecialAdId");
      game.Send({{"cmd", "ads.close"}});
    }
    // Then the failure sequence: 0.1 s, the interstitial (a second's notice first), the panel.
    ASSERT_TRUE(game.CloseAdWithin(1.5));
    EXPECT_TRUE(game.UntilShown("**/GameOverPanel", 0.5));
    EXPECT_EQ(game.IntSetting("LevelCompleted"), 1);
    EXPECT_EQ(game.Send({{"cmd", "scene"}})["scene"], "Play");
    int skipAdsShown = 0;
    // The ads state is kept in a local variable so that the log it contains stays alive for the
    // whole loop.
    const json ads = game.Ads();
    for (const json& entry : ads["log"]) {
      // The comparison adds 0 or 1 per entry and matches the start of the unit name, which leaves
      // the ordinary interstitial out. An ad that fails to show is still logged as a show, so just
      // the declined case expects 0.
      skipAdsShown += entry["unit"].get<std::string>().find("RewardedInterstitial") == 0 &&
                      entry["event"] == "show";
    }
    EXPECT_EQ(skipAdsShown, c.decline ? 0 : 1);
  }
}

}  // namespace
}  // namespace bv::test
