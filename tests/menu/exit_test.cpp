/*
 * Drives the running game through the exit panel: the five-second hold on YES, going back with NO,
 * a restarted count and finally quitting. The steps build on each other in one process, so each
 * leaves the panel as the next one needs it.
 */
#include <string>

#include "tests/menu/menu_game.h"

namespace bv::test {
namespace {

using nlohmann::json;

const json kGrey = {0.5, 0.5, 0.5, 1.0};
const json kWhite = {1.0, 1.0, 1.0, 1.0};

TEST_F(MenuTest, ExitHoldsYesBackFiveSecondsNoReturnsWithAnInterstitialYesQuits) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  ASSERT_TRUE(game.Click("**/ExitGameBtn"));
  EXPECT_TRUE(game.Shown("**/ExitPanel"));
  EXPECT_FALSE(game.Shown("**/MainPanel"));
  EXPECT_TRUE(game.BannerVisible(1));
  EXPECT_TRUE(game.BannerVisible(2));
  // The label is read before each second passes, so it goes from YES 05 to YES 01 and becomes
  // plain YES after the fifth.
  for (int left = 5; left >= 1; --left) {
    const json label = game.Object("**/ExitBtnText");
    EXPECT_EQ(label["text"], "YES " + Two(left));
    EXPECT_EQ(label["textColor"], kGrey);
    EXPECT_FALSE(game.Click("**/ExitBtn"));
    game.Advance(1.0);
  }
  EXPECT_EQ(game.Text("**/ExitBtnText"), "YES");
  EXPECT_EQ(game.Object("**/ExitBtnText")["textColor"], kWhite);
  EXPECT_TRUE(game.Object("**/ExitBtn")["interactable"]);

  ASSERT_TRUE(game.Click("**/NoBtn"));
  EXPECT_FALSE(game.Shown("**/ExitPanel"));
  EXPECT_TRUE(game.Shown("**/MainPanel"));
  EXPECT_FALSE(game.BannerVisible(1));
  EXPECT_FALSE(game.BannerVisible(2));
  ASSERT_TRUE(game.WatchAdWithin(2.0, false)) << "the special interstitial";

  // Opened again, and again while counting (Esc pressed twice): the count starts over and
  // "YES" is never enabled early by the first countdown.
  ASSERT_TRUE(game.Click("**/ExitGameBtn"));
  EXPECT_EQ(game.Text("**/ExitBtnText"), "YES 05");
  game.Advance(3.0);
  ASSERT_TRUE(
      game.Send({{"cmd", "invoke"}, {"type", "ExitGame"}, {"method", "OnExitPanelOpen"}})["ok"]);
  EXPECT_EQ(game.Text("**/ExitBtnText"), "YES 05");
  // 5.5 s after this opening but only 2.5 s into the new count: a surviving first countdown would
  // have enabled the button, while the new one shows 5 - 2 = 3.
  game.Advance(2.5);
  EXPECT_FALSE(game.Object("**/ExitBtn")["interactable"]);
  EXPECT_EQ(game.Text("**/ExitBtnText"), "YES 03");
  game.Advance(2.6);
  ASSERT_TRUE(game.Object("**/ExitBtn")["interactable"]);

  ASSERT_TRUE(game.Click("**/ExitBtn"));
  EXPECT_EQ(game.process().Quit(), 0) << "the game ended by itself";
}

}  // namespace
}  // namespace bv::test
