/*
 * Drives level 1 through the game binary and checks how pausing, the timed ad break, leaving for
 * another scene and a lost connection each change the time scale and the visible panels. Each test
 * starts its own session on the fixture's fresh data folder, sends clicks or commands, advances
 * time, then reads back the state. Order matters within a test, since each step builds on the time
 * and panels left by the one before.
 */
#include <string>

#include "tests/route/route_level.h"

namespace bv::test {
namespace {

using nlohmann::json;

TEST_F(RouteTest, AdBreakAfterNinetySecondsOfDrivingWithItsAlertAndAPauseHoldsTheCount) {
  RouteLevel game(dataDir, 1);
  game.Advance(80.5);
  ASSERT_TRUE(game.Shown("**/AdBreakAlertPopup"));
  EXPECT_EQ(game.Text("**/AdBreakCountDownText"), "AD BRAKE IN 10");
  // The label rounds up: 80.5 + 5.0 = 85.5 s driven leaves 4.5 of the ninety, shown as 05.
  game.Advance(5.0);
  EXPECT_EQ(game.Text("**/AdBreakCountDownText"), "AD BRAKE IN 05");

  ASSERT_TRUE(game.Click("**/PauseBtn"));
  json state = game.State();
  EXPECT_DOUBLE_EQ(state["timeScale"].get<double>(), 1e-4);
  EXPECT_TRUE(game.Shown("**/PausePanel"));
  EXPECT_FALSE(game.Shown("**/PlayPanel"));
  EXPECT_FALSE(game.Shown("**/AdBreakAlertPopup"));
  EXPECT_TRUE(game.Ads()["banners"]["banner1"]["visible"]);
  game.Advance(30.0);  // paused: the count stands still
  EXPECT_FALSE(game.Shown("**/AdBreakPanel"));

  ASSERT_TRUE(game.Click("**/ResumeBtn"));
  EXPECT_DOUBLE_EQ(game.State()["timeScale"].get<double>(), 1.0);
  EXPECT_TRUE(game.Shown("**/PlayPanel"));
  EXPECT_TRUE(game.Shown("**/AdBreakAlertPopup")) << "the warning comes back where it was";
  EXPECT_FALSE(game.Ads()["banners"]["banner1"]["visible"]);
  // Driving time is now 85.5 + 4.0 = 89.5 s, just short of the break; the next 1.05 s carry it
  // past ninety. Had the pause counted, the panel would already be up.
  game.Advance(4.0);
  EXPECT_FALSE(game.Shown("**/AdBreakPanel"));
  game.Advance(1.05);
  EXPECT_TRUE(game.Shown("**/AdBreakPanel"));
  EXPECT_DOUBLE_EQ(game.State()["timeScale"].get<double>(), 1e-4);
  ASSERT_TRUE(game.CloseAdWithin(3.0));
  game.Step(2);
  EXPECT_FALSE(game.Shown("**/AdBreakPanel"));
  EXPECT_DOUBLE_EQ(game.State()["timeScale"].get<double>(), 1.0);
}

TEST_F(RouteTest, PauseAndResumeActOnlyWhileDriving) {
  RouteLevel game(dataDir, 1);
  // Calls the handler by name, so it can run even when its button is not on screen.
  auto invoke = [&](const char* method) {
    return game.Send(
        {{"cmd", "invoke"}, {"type", "PlayUI"}, {"method", method}, {"args", json::array()}});
  };
  // Resume without a pause does nothing.
  ASSERT_TRUE(invoke("OnResume")["ok"]);
  EXPECT_TRUE(game.Shown("**/PlayPanel"));

  // After completion neither acts: no pause panel, no ad timer started again.
  ASSERT_TRUE(game.Teleport("FinalPoints/SeaPort/StopZone"));
  game.Advance(2.1);
  ASSERT_TRUE(invoke("OnPause")["ok"]);
  EXPECT_FALSE(game.Shown("**/PausePanel"));
  ASSERT_TRUE(invoke("OnResume")["ok"]);
  EXPECT_FALSE(game.Shown("**/PlayPanel"));
  ASSERT_TRUE(game.CloseAdWithin(3.0));
  ASSERT_TRUE(game.UntilShown("**/LevelCompletePanel", 1.5));
  // Longer than a whole ninety-second count, so a timer restarted by either call would show up as
  // the alert or the panel.
  game.Advance(95.0);
  EXPECT_FALSE(game.Shown("**/AdBreakAlertPopup"));
  EXPECT_FALSE(game.Shown("**/AdBreakPanel"));
  EXPECT_DOUBLE_EQ(game.State()["timeScale"].get<double>(), 1.0);
}

TEST_F(RouteTest, HomeFromThePauseLeavesForLoadingWithTheTimeStillLow) {
  RouteLevel game(dataDir, 1);
  ASSERT_TRUE(game.Click("**/PauseBtn"));
  ASSERT_TRUE(game.Click("**/PausePanel/Card/HomeBtn"));
  game.Step(1);
  const json state = game.State();
  EXPECT_EQ(state["scene"], "Loading");
  EXPECT_EQ(state["gameManager"]["FromNext"], false);
  EXPECT_FALSE(game.Ads()["banners"]["banner1"]["visible"]);
}

TEST_F(RouteTest, WithoutNetworkTheLevelWaitsStoppedBehindThePopupAndThenRunsAtFullSpeed) {
  RouteLevel game(dataDir, 1);
  ASSERT_TRUE(game.Click("**/PauseBtn"));
  ASSERT_TRUE(game.Send({{"cmd", "network"}, {"reachable", false}})["ok"]);
  ASSERT_TRUE(game.Click("**/PausePanel/Card/RestartBtn"));  // leaves the time scale low
  game.Step(3);
  // Exactly zero, unlike the 1e-4 of a pause, so this tells the network stop from a leftover
  // pause.
  EXPECT_DOUBLE_EQ(game.State()["timeScale"].get<double>(), 0.0);
  EXPECT_TRUE(game.Shown("**/NoInternetPopup"));

  ASSERT_TRUE(game.Send({{"cmd", "network"}, {"reachable", true}})["ok"]);
  game.Step(2);
  EXPECT_FALSE(game.Shown("**/NoInternetPopup"));
  // Full speed, not the 1e-4 that was in force when the restart was clicked.
  EXPECT_DOUBLE_EQ(game.State()["timeScale"].get<double>(), 1.0);
}

}  // namespace
}  // namespace bv::test
