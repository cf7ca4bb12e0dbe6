/*
 * Plays three ad offers of the menu through the running game: the truck driver, all levels and
 * ad-free play. A test clicks an offer, lets its ad run and reads back the result panel, the
 * remaining count, the stored settings and the buttons that should vanish. The tests start from a
 * first launch, so the counts begin at 2, 5 and 3. The driver and level offers are kept in the
 * settings, while ad-free play ends with the process.
 */
#include <string>

#include "tests/menu/menu_game.h"

namespace bv::test {
namespace {

using nlohmann::json;

constexpr const char* kTitle = "**/PurchaseWithAdsTitleText";
constexpr const char* kCounted = "<color=yellow>AD WATCHED</color>";
constexpr const char* kDone = "<color=lime>CONGRATULATIONS</color>";
constexpr const char* kError = "<color=red>ERROR</color>";

/// Opens the offer's popup from the main panel and watches its ad to the reward.
bool WatchOffer(MenuGame& game, const std::string& button, const std::string& popup) {
  // Stops at the first step that fails, so a false result may mean a missing button as well as an
  // ad that did not come. The ad call passes true, as the other offers here do; the interstitial
  // before a level passes false.
  return game.Click("**/" + button) && game.Click("**/" + popup + "/Card/WatchBtn") &&
         game.WatchAdWithin(2.0, true);
}

TEST_F(MenuTest, DriverOfferCountsItsTwoAdsThenUnlocksTheDriverForGood) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  EXPECT_EQ(game.Text("**/DriverRemainingAdsPopupText"),
            "WATCH '02' VIDEO ADs\nAND UNLOCK TRUCK DRIVER");

  ASSERT_TRUE(WatchOffer(game, "DriverBtn", "DriverPopUp"));
  // The ad's unit stands third from the end, as two more entries follow it by now. The subtraction
  // is unsigned and needs at least three entries in the log.
  EXPECT_EQ(game.Ads()["log"][game.Ads()["log"].size() - 3]["unit"], "RewardedSpecialAdId");
  EXPECT_TRUE(game.Shown("**/PurchaseWithAdsResultPanel"));
  EXPECT_EQ(game.Text(kTitle), kCounted);
  EXPECT_TRUE(game.Shown("**/PurchaseWithAdsRemaingAdsObj"));
  EXPECT_EQ(game.Text("**/PurchaseWithAdsRemaingAdsText"),
            "WATCH REMAINING '01' ADs TO\nUNLOCK TRUCK DRIVER");
  EXPECT_EQ(game.Text("**/DriverRemainingAdsPopupText"),
            "WATCH '01' VIDEO ADs\nAND UNLOCK TRUCK DRIVER");
  const json sound = game.Object("**/PurchaseWithAdsResultPanel");
  EXPECT_EQ(sound["clip"], "Success");
  EXPECT_TRUE(sound["playing"]);
  EXPECT_EQ(game.IntSetting("NoOfAdsRemainForDriver"), 1);
  // A success result stays for about three seconds: still there after 2.9, gone after 3.1.
  game.Advance(2.9);
  EXPECT_TRUE(game.Shown("**/PurchaseWithAdsResultPanel"));
  game.Advance(0.2);
  EXPECT_FALSE(game.Shown("**/PurchaseWithAdsResultPanel"));
  EXPECT_EQ(game.Text(kTitle), "");

  ASSERT_TRUE(WatchOffer(game, "DriverBtn", "DriverPopUp"));
  EXPECT_EQ(game.Text(kTitle), kDone);
  EXPECT_TRUE(game.Shown("**/PurchaseWithAdsDriverObj"));
  EXPECT_FALSE(game.Shown("**/PurchaseWithAdsRemaingAdsObj"));
  EXPECT_EQ(game.StringSetting("IsDriverUnlocked"), "Yes");
  EXPECT_FALSE(game.Shown("**/DriverBtn"));
  game.Advance(3.1);
  // Opens the menu anew, so the button's absence now has to come from the stored flag and not from
  // the ad just watched.
  game.ReopenMenu();
  EXPECT_FALSE(game.Shown("**/DriverBtn"));
  EXPECT_EQ(game.CountEvents("rewarded_ad_watched_for_Driver"), 2);
}

TEST_F(MenuTest, AnAdThatCannotBeShownTellsTheErrorAndCountsNothing) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  // Both units refuse to show, so the result does not depend on which one the offer asks for.
  for (const char* unit : {"RewardedAdId", "RewardedSpecialAdId"}) {
    ASSERT_TRUE(game.Send({{"cmd", "ads.set"}, {"unit", unit}, {"failShow", true}})["ok"]);
  }
  ASSERT_TRUE(game.Click("**/UnlockLevelsBtn"));
  ASSERT_TRUE(game.Click("**/UnlockLevelsPopUp/Card/WatchBtn"));
  game.Step(1);
  EXPECT_EQ(game.Text(kTitle), kError);
  EXPECT_TRUE(game.Shown("**/PurchaseWithAdsAdFailObj"));
  EXPECT_EQ(game.Object("**/PurchaseWithAdsResultPanel")["clip"], "Failure");
  EXPECT_EQ(game.IntSetting("NoOfAdsRemainForLevelsUnlock"), 5);
  EXPECT_EQ(game.Text("**/UnlockLevelsRemainingAdsPopupText"),
            "WATCH '05' VIDEO ADs\nAND UNLOCK ALL LEVELS\nOF THE GAME");
  // An error closes sooner than a success, after about two seconds: 1.9 keeps it, 2.1 does not.
  game.Advance(1.9);
  EXPECT_TRUE(game.Shown("**/PurchaseWithAdsResultPanel"));
  game.Advance(0.2);
  EXPECT_FALSE(game.Shown("**/PurchaseWithAdsResultPanel"));
  EXPECT_FALSE(game.Shown("**/PurchaseWithAdsAdFailObj"));
}

TEST_F(MenuTest, AllLevelsOfferOpensEveryLevelOnItsFifthAd) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  ASSERT_TRUE(game.Click("**/BrimvaleModeBtn"));
  // Moves on to a card whose level is still locked, where the watch button is offered and the play
  // button is hidden.
  ASSERT_TRUE(game.Click("**/RightShiftButton"));
  for (int watched = 1; watched <= 5; ++watched) {
    SCOPED_TRACE(watched);
    ASSERT_TRUE(game.Click("**/UnlockLevelsWithAdsBtn"));
    ASSERT_TRUE(game.WatchAdWithin(2.0, true));
    // After the first ad four remain, after the fourth one. The fifth skips this branch, as the
    // offer is then complete and the texts are gone.
    if (watched < 5) {
      EXPECT_EQ(game.Text(kTitle), kCounted);
      EXPECT_EQ(game.Text("**/UnlockLevelBtnRemainingAdsText"),
                "WATCH " + Two(5 - watched) + " ADs TO\nUNLOCK ALL LEVELS");
      EXPECT_FALSE(game.Shown("**/LevelPlayBtn"));
    }
    game.Advance(3.1);
  }
  EXPECT_EQ(game.StringSetting("IsAllLevelsUnlocked"), "Yes");
  EXPECT_EQ(game.IntSetting("LevelCompleted"), 16);
  EXPECT_TRUE(game.Shown("**/LevelPlayBtn")) << "the level on the card opens at once";
  EXPECT_FALSE(game.Shown("**/UnlockLevelsWithAdsBtn"));
  ASSERT_TRUE(game.Click("**/LevelBackBtn"));
  EXPECT_FALSE(game.Shown("**/UnlockLevelsBtn"));
}

// The count runs 3, 2, 1, 0 across three places: the menu, the panel with the big banners, and the
// menu again after a level. It outlives scene changes but not the process, which is why the second
// launch on the same data folder reads three again.
TEST_F(MenuTest, RemoveAdsOfferRemovesEveryAdUntilTheGameClosesAndComesBackAfter) {
  {
    MenuGame game(dataDir);
    ASSERT_TRUE(game.FirstLaunchToMenu());
    EXPECT_EQ(game.Text("**/RemoveAdsRemainingAdsPopupText"),
              "WATCH '03' VIDEO ADs\nAND ENJOY ADS FREE GAMEPLAY,\nUNTILL GAME IS CLOSED");

    // In the menu the result sits in the middle of the screen.
    ASSERT_TRUE(WatchOffer(game, "RemoveAdsBtn", "RemoveAdsPopUp"));
    json holder = game.Object("**/PurchaseWithAdsResultHolder");
    EXPECT_EQ(holder["anchorMin"], json({0.5, 0.5}));
    EXPECT_EQ(holder["anchoredPosition"], json({0.0, 0.0}));
    EXPECT_EQ(game.Text("**/PurchaseWithAdsRemaingAdsText"),
              "WATCH REMAINING '02' ADs TO\nENJOY ADS FREE GAMEPLAY");
    game.Advance(3.1);

    // Beside the big banners it moves to the right edge, 50 units in.
    ASSERT_TRUE(game.StartLevelFromMenu());
    ASSERT_TRUE(game.WatchAdWithin(4.0, false));
    ASSERT_TRUE(game.UntilShown("**/BBLoadingPanel", 0.5));
    game.Step(1);
    EXPECT_EQ(game.Text("**/RemoveAdsRemainingAdsPopupTextBB"),
              "WATCH '02' VIDEO ADs\nAND ENJOY ADS FREE GAMEPLAY,\nUNTILL GAME IS CLOSED");
    ASSERT_TRUE(game.Click("**/RemoveAdsOfferBB/WatchBtn"));
    ASSERT_TRUE(game.WatchAdWithin(2.0, true));
    holder = game.Object("**/PurchaseWithAdsResultHolder");
    // Both anchors and the pivot sit at x = 1, so the -50 is the gap between the right edges and
    // does not depend on the holder's width.
    EXPECT_EQ(holder["anchorMin"], json({1.0, 0.5}));
    EXPECT_EQ(holder["anchorMax"], json({1.0, 0.5}));
    EXPECT_EQ(holder["pivot"], json({1.0, 0.5}));
    EXPECT_EQ(holder["anchoredPosition"], json({-50.0, 0.0}));

    game.Advance(3.1);
    // The play button waits five seconds; the 3.1 just spent on the result count towards it, so
    // three more are enough.
    ASSERT_TRUE(game.Until("**/BBLoadingPanel/PlayBtn", "interactable", true, 3.0)["ok"]);
    ASSERT_TRUE(game.Click("**/BBLoadingPanel/PlayBtn"));
    ASSERT_TRUE(game.UntilScene("Play", 1.0));
    game.Send({{"cmd", "load"}, {"scene", "Main"}});
    ASSERT_TRUE(game.UntilShown("**/MainPanel", 1.5));
    // The promotion lies over the menu and blocks its clicks, so it has to go before the offer can
    // be opened.
    game.ClosePromotion();
    ASSERT_TRUE(WatchOffer(game, "RemoveAdsBtn", "RemoveAdsPopUp"));
    EXPECT_EQ(game.Text(kTitle), kDone);
    EXPECT_TRUE(game.Shown("**/PurchaseWithAdsRemoveAdsObj"));
    EXPECT_FALSE(game.BannerVisible(0));
    EXPECT_FALSE(game.Shown("**/RemoveAdsBtn"));
    game.Advance(3.1);

    // Now the level starts from the loading panel: no interstitial, no big banners.
    ASSERT_TRUE(game.StartLevelFromMenu());
    // Loading alone takes two seconds, so a limit of 2.1 leaves no room for an ad or for the
    // five-second wait beside the banners.
    ASSERT_TRUE(game.UntilScene("Play", 2.1)) << "an interstitial would hold it back";
    game.Send({{"cmd", "load"}, {"scene", "Main"}});
    ASSERT_TRUE(game.UntilShown("**/MainPanel", 1.5));
    game.ClosePromotion();
    EXPECT_FALSE(game.BannerVisible(0));
    EXPECT_FALSE(game.Shown("**/RemoveAdsBtn"));
    EXPECT_EQ(game.process().Quit(), 0);
  }
  MenuGame again(dataDir);
  ASSERT_TRUE(again.LaunchToMenu());
  EXPECT_TRUE(again.UntilShown("**/MainPanel", 1.5));
  EXPECT_TRUE(again.Shown("**/RemoveAdsBtn"));
  EXPECT_EQ(again.Text("**/RemoveAdsRemainingAdsPopupText"),
            "WATCH '03' VIDEO ADs\nAND ENJOY ADS FREE GAMEPLAY,\nUNTILL GAME IS CLOSED");
  EXPECT_TRUE(again.BannerVisible(0));
}

}  // namespace
}  // namespace bv::test
