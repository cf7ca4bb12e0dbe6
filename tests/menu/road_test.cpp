/*
 * Follows the player's way from the menu into a level and back, checking which panel is shown,
 * when an ad runs and what reaches the Play scene. The first test goes through the card,
 * difficulty, traffic and loading panels and compares the level's state with its catalogue record.
 * The second comes back to the menu by Next and by Home, and the third opens it from a paused
 * level with the network gone. Several waits are written as bounds around an expected time, so a
 * changed delay shows up here.
 */
#include <fstream>
#include <string>

#include "tests/menu/menu_game.h"

namespace bv::test {
namespace {

using nlohmann::json;

// Levels count from 1 and the array from 0, so level 2 reads index 1; the level must lie between 1
// and the length of the list. Parsing throws if the file cannot be read, which fails the calling
// test.
json CatalogueRecord(int level) {
  std::ifstream file(std::string(BRIMVALE_SOURCE_DIR) + "/content/route_levels.json");
  return json::parse(file)["levels"][level - 1];
}

TEST_F(MenuTest, FirstPlayGoesFromTheCardThroughEveryPanelIntoTheLevelOfTheRecord) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  ASSERT_TRUE(game.Click("**/BrimvaleModeBtn"));
  ASSERT_TRUE(game.Click("**/LevelPlayBtn"));
  EXPECT_FALSE(game.Shown("**/LevelSelectionPanel"));
  EXPECT_TRUE(game.Shown("**/DifficultyLevelPanel"));
  ASSERT_TRUE(game.Click("**/EasyBtn"));
  EXPECT_EQ(game.StringSetting("DifficultyLevel"), "Easy");
  EXPECT_EQ(game.Object("**/EasyBtn")["outlineColor"], json({1.0, 0.0, 0.0, 1.0}));
  ASSERT_TRUE(game.Click("**/DifficultyPlayBtn"));
  EXPECT_FALSE(game.Shown("**/DifficultyLevelPanel"));
  ASSERT_TRUE(game.Shown("**/TrafficIntensityPanel")) << "the first time only";
  ASSERT_TRUE(game.Click("**/TrafficGoBtn"));
  EXPECT_EQ(game.StringSetting("TrafficIntensityPanel"), "No");
  EXPECT_TRUE(game.Shown("**/LoadingPanel"));

  // Two seconds of loading, the special interstitial after its notice, then the big banners.
  game.Advance(1.9);
  EXPECT_EQ(game.AdShowing(), "");
  ASSERT_TRUE(game.WatchAdWithin(2.0, false));
  EXPECT_EQ(game.Ads()["log"].back()["unit"], "InterstitialSpecialAdId");
  ASSERT_TRUE(game.UntilShown("**/BBLoadingPanel", 0.5));
  game.Step(1);
  EXPECT_FALSE(game.Shown("**/LoadingPanel"));
  EXPECT_TRUE(game.BannerVisible(1));
  EXPECT_TRUE(game.BannerVisible(2));
  // The countdown reads five down to one, and the button refuses clicks throughout; after five
  // steps of one second it can be pressed.
  for (int left = 5; left >= 1; --left) {
    EXPECT_EQ(game.Text("**/PlayBtnWaitText"), "PLAY IN " + Two(left));
    EXPECT_FALSE(game.Object("**/BBLoadingPanel/PlayBtn")["interactable"]);
    EXPECT_FALSE(game.Click("**/BBLoadingPanel/PlayBtn"));
    game.Advance(1.0);
  }
  ASSERT_TRUE(game.Click("**/BBLoadingPanel/PlayBtn"));
  EXPECT_FALSE(game.BannerVisible(1));
  EXPECT_FALSE(game.BannerVisible(2));
  ASSERT_TRUE(game.UntilScene("Play", 1.0));
  game.Step(2);
  EXPECT_FALSE(game.BannerVisible(0)) << "the menu banner would cover the driving controls";

  const json record = CatalogueRecord(1);
  const json state = game.GameState();
  EXPECT_EQ(state["CurrentMode"], "brimvalemode");
  EXPECT_EQ(state["LevelToPlay"], 1);
  // A record may leave LevelTime out; the level is then expected to run with 350.
  EXPECT_EQ(state["LevelTime"], record.value("LevelTime", 350));
  EXPECT_EQ(state["Truck"], record["_ThisLevelTruck"]);
  EXPECT_EQ(state["CargoItemName"], record["CargoName"]);
  EXPECT_EQ(state["StartingPos"], record["_StartingPoint"]);
  EXPECT_EQ(state["FinalPoint"], record["_FinalPoint"]);
  EXPECT_EQ(game.CountEvents("most_played_mode_brimvalemode"), 1);

  // The traffic panel is not asked again.
  game.Send({{"cmd", "load"}, {"scene", "Main"}});
  ASSERT_TRUE(game.UntilShown("**/MainPanel", 1.5));
  ASSERT_TRUE(game.ClosePromotion());
  ASSERT_TRUE(game.Click("**/BrimvaleModeBtn"));
  ASSERT_TRUE(game.Click("**/LevelPlayBtn"));
  ASSERT_TRUE(game.Click("**/DifficultyPlayBtn"));
  EXPECT_FALSE(game.Shown("**/TrafficIntensityPanel"));
  EXPECT_TRUE(game.Shown("**/LoadingPanel"));
}

TEST_F(MenuTest, NextOpensTheCardOfTheNextLevelAndHomeTheMenuAfterASecond) {
  MenuGame game(dataDir, {"--route-level", "1"});
  game.Step(2);
  // Puts the truck straight into the stop zone at the end of level 1 instead of driving there; the
  // wait after it lets the level finish.
  ASSERT_TRUE(game.Send({{"cmd", "teleport"}, {"path", "FinalPoints/SeaPort/StopZone"}})["ok"]);
  game.Advance(2.1);
  ASSERT_TRUE(game.WatchAdWithin(3.0, false));
  ASSERT_TRUE(game.UntilShown("**/NextLevelButton", 2.0));
  ASSERT_TRUE(game.Click("**/NextLevelButton"));
  ASSERT_TRUE(game.UntilScene("Loading", 1.0));
  ASSERT_TRUE(game.WatchAdWithin(6.0, false));
  ASSERT_TRUE(game.UntilScene("Main", 2.0));
  game.Step(2);
  EXPECT_TRUE(game.Shown("**/LevelSelectionPanel"));
  EXPECT_FALSE(game.Shown("**/MainPanel"));
  EXPECT_FALSE(game.Shown("**/LoadingPanel"));
  EXPECT_EQ(game.Text("**/LevelNoText"), "02");
  // Finishing level 1 opened level 2, so its card offers play.
  EXPECT_TRUE(game.Shown("**/LevelPlayBtn"));
  EXPECT_TRUE(game.Shown("LevelsTrucks/IndianTruck"));
  // The showroom would roll its shutter after ten seconds, so eleven are enough to catch it
  // running.
  game.Advance(11.0);
  EXPECT_FALSE(game.Shown("**/ShutterImage")) << "no showroom behind the card";

  // Into level 2 and back by Home: the loading panel for a second, then the menu.
  ASSERT_TRUE(game.StartLevelFromMenu());
  ASSERT_TRUE(game.WatchAdWithin(4.0, false));
  ASSERT_TRUE(game.UntilShown("**/BBLoadingPanel", 0.5));
  game.Step(1);
  ASSERT_TRUE(game.Until("**/BBLoadingPanel/PlayBtn", "interactable", true, 6.0)["ok"]);
  ASSERT_TRUE(game.Click("**/BBLoadingPanel/PlayBtn"));
  ASSERT_TRUE(game.UntilScene("Play", 1.0));
  game.Step(2);
  EXPECT_EQ(game.GameState()["Truck"], CatalogueRecord(2)["_ThisLevelTruck"]);
  ASSERT_TRUE(game.Click("**/PauseBtn"));
  ASSERT_TRUE(game.Click("**/PausePanel/Card/HomeBtn"));
  ASSERT_TRUE(game.UntilScene("Loading", 1.0));
  ASSERT_TRUE(game.WatchAdWithin(6.0, false));
  ASSERT_TRUE(game.UntilScene("Main", 2.0));
  game.Step(1);
  EXPECT_EQ(game.State()["timeScale"], 1.0) << "a paused level does not pause the menu";
  EXPECT_TRUE(game.Shown("**/LoadingPanel"));
  EXPECT_FALSE(game.Shown("**/MainPanel"));
  // Brackets the one second: the loading panel is shown at 0.9 and gone at 1.05.
  game.Advance(0.9);
  EXPECT_TRUE(game.Shown("**/LoadingPanel"));
  game.Advance(0.15);
  EXPECT_FALSE(game.Shown("**/LoadingPanel"));
  EXPECT_TRUE(game.Shown("**/MainPanel"));
  // With the promotion of the feed over it, which cannot be closed for three real seconds.
  ASSERT_TRUE(game.Shown("**/CPInterstitialAd/AdHolder"));
  // Two and a half seconds lie within the three during which closing is refused, so the click is
  // expected to do nothing. Its result is not checked; the holder still being shown is the proof.
  game.Advance(2.5);
  game.Click("**/AdCloseBtn");
  EXPECT_TRUE(game.Shown("**/CPInterstitialAd/AdHolder"));
  EXPECT_FALSE(game.Click("**/ExitGameBtn")) << "the promotion covers the menu";
  EXPECT_TRUE(game.ClosePromotion());
  EXPECT_TRUE(game.UntilShown("**/ShutterImage", 10.5)) << "the showroom runs";
}

TEST_F(MenuTest, TheMenuOpenedFromAPausedLevelWithoutNetworkRunsOnceTheNetworkIsBack) {
  MenuGame game(dataDir, {"--route-level", "1"});
  game.Step(2);
  ASSERT_TRUE(game.Click("**/PauseBtn"));
  // A paused level runs at a tiny scale, not necessarily zero. The menu behind the popup stands at
  // exactly 0, and the return of the network must set 1 rather than go back to the level's value.
  ASSERT_LT(game.State()["timeScale"].get<double>(), 0.01);
  ASSERT_TRUE(game.Send({{"cmd", "network"}, {"reachable", false}})["ok"]);
  game.Send({{"cmd", "load"}, {"scene", "Main"}});
  game.Step(2);
  EXPECT_TRUE(game.Shown("AdsManager/AdsCanvas/NoInternetPopup"));
  EXPECT_EQ(game.State()["timeScale"], 0.0) << "the menu waits behind the popup";

  ASSERT_TRUE(game.Send({{"cmd", "network"}, {"reachable", true}})["ok"]);
  game.Step(2);
  EXPECT_FALSE(game.Shown("AdsManager/AdsCanvas/NoInternetPopup"));
  EXPECT_EQ(game.State()["timeScale"], 1.0) << "not the paused level's scale";
  EXPECT_TRUE(game.UntilShown("**/MainPanel", 1.5));
}

}  // namespace
}  // namespace bv::test
