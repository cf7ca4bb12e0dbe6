/*
 * Runs the game and checks the level card by what is on screen: the level it opens on, its lock
 * state and its arrows, and also the promotion tiles of the menu. After a first launch the tests
 * click, or write progress into the settings, and compare the texts and buttons shown. The last
 * test also swaps the level catalogue for a shorter one.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/menu/menu_game.h"

namespace bv::test {
namespace {

using nlohmann::json;

// Which of the card's five buttons are on screen. Expected values are written as bare lists of
// bools, so the order of the fields carries the meaning: changing it here means changing ReadCard
// and each of those lists.
struct Card {
  bool play;
  bool lock;
  bool unlockWithAds;
  bool left;
  bool right;
};

Card ReadCard(MenuGame& game) {
  return {game.Shown("**/LevelPlayBtn"), game.Shown("**/LevelLockBtn"),
          game.Shown("**/UnlockLevelsWithAdsBtn"), game.Shown("**/LeftShiftButton"),
          game.Shown("**/RightShiftButton")};
}

// Checks the fields one by one without aborting, so a failure lists every button that differs.
void ExpectCard(MenuGame& game, const Card& want) {
  const Card got = ReadCard(game);
  EXPECT_EQ(got.play, want.play);
  EXPECT_EQ(got.lock, want.lock);
  EXPECT_EQ(got.unlockWithAds, want.unlockWithAds);
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.right, want.right);
}

TEST_F(MenuTest, LevelCardShowsTheRecordItsLockStateAndOnlyTheArrowsThatLeadSomewhere) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  ASSERT_TRUE(game.Click("**/BrimvaleModeBtn"));
  EXPECT_FALSE(game.Shown("**/MainPanel"));
  EXPECT_TRUE(game.Shown("**/LevelSelectionPanel"));
  EXPECT_TRUE(game.Shown("LevelSelectionCamera"));
  EXPECT_FALSE(game.Shown("Turntable/DisplayTrucks/SemiTruckForHeavyMachinery"));

  // Level 1 of a first launch: its record, its truck and cargo on the stage, Play.
  EXPECT_EQ(game.Text("**/LevelNoText"), "01");
  EXPECT_EQ(game.Text("**/LevelTruckText"), "Truck For Heavy Machinery");
  EXPECT_EQ(game.Text("**/LevelCargoText"), "Excavator");
  EXPECT_EQ(game.Text("**/LevelFromText"), "Farms");
  EXPECT_EQ(game.Text("**/LevelDestinationText"), "Stones");
  EXPECT_TRUE(game.Shown("LevelsTrucks/SemiTruckForHeavyMachinery/MyCargoItems/Excavator"));
  ExpectCard(game, {true, false, false, false, true});

  ASSERT_TRUE(game.Click("**/RightShiftButton"));
  EXPECT_EQ(game.Text("**/LevelNoText"), "02");
  EXPECT_EQ(game.Text("**/LevelTruckText"), "Indian Truck 4x4");
  EXPECT_EQ(game.Text("**/LevelDestinationText"), "Giri");
  EXPECT_FALSE(game.Shown("LevelsTrucks/SemiTruckForHeavyMachinery"));
  EXPECT_TRUE(game.Shown("LevelsTrucks/IndianTruck"));
  // Level 2 is still locked, but the arrows stay: a player can page through locked levels, and
  // only Play gives way to the lock and the offer to watch ads.
  ExpectCard(game, {false, true, true, true, true});
  EXPECT_EQ(game.Text("**/UnlockLevelBtnRemainingAdsText"), "WATCH 05 ADs TO\nUNLOCK ALL LEVELS");

  // Every level open: the last one has no next arrow; a step past it is refused.
  game.SetSetting("LevelCompleted", 16);
  // Fourteen steps from level 2 to level 16. The new setting is picked up while the card is open,
  // without reopening the menu.
  for (int level = 3; level <= 16; ++level) {
    ASSERT_TRUE(game.Click("**/RightShiftButton")) << level;
  }
  EXPECT_EQ(game.Text("**/LevelNoText"), "16");
  ExpectCard(game, {true, false, false, true, false});
  // The argument is a step, not a level number: 16 + 1 = 17 is past the catalogue and leaves the
  // card as it is.
  EXPECT_TRUE(game.Send(
      {{"cmd", "invoke"}, {"type", "MainUI"}, {"method", "ShowLevel"}, {"args", {1}}})["ok"]);
  EXPECT_EQ(game.Text("**/LevelNoText"), "16") << "out of range: ignored";
  EXPECT_TRUE(game.Send({{"cmd", "invoke"},
                         {"type", "MainUI"},
                         {"method", "ShowLevel"},
                         {"args", {-2000000000}}})["ok"]);
  EXPECT_EQ(game.Text("**/LevelNoText"), "16");

  // Back to the showroom.
  ASSERT_TRUE(game.Click("**/LevelBackBtn"));
  EXPECT_TRUE(game.Shown("**/MainPanel"));
  EXPECT_FALSE(game.Shown("LevelsTrucks"));
  EXPECT_FALSE(game.Shown("LevelSelectionCamera"));
  EXPECT_TRUE(game.Shown("Turntable/DisplayTrucks/SemiTruckForHeavyMachinery"));
}

TEST_F(MenuTest, TheCardOpensOnTheProgressLevelBroughtIntoTheCatalogue) {
  struct Case {
    const char* allUnlocked;
    int completed;
    int lastPlayed;
    const char* opensOn;
  };
  const Case cases[] = {
      {"No", 3, 1, "03"},    // the highest open level
      {"Yes", 16, 7, "07"},  // everything open: the last one played
      {"No", 40, 1, "16"},   // beyond the catalogue
      {"No", -3, 1, "01"},   // below the first level
      {"Yes", 16, 0, "01"},  // never played
  };
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.allUnlocked) + std::to_string(c.completed) + "/" +
                 std::to_string(c.lastPlayed));
    game.SetSetting("IsAllLevelsUnlocked", c.allUnlocked);
    game.SetSetting("LevelCompleted", c.completed);
    game.SetSetting("LastPlayedLevel", c.lastPlayed);
    // Loads the menu again so that it starts from the values just stored; it also leaves the card
    // opened by the previous case, which hides the main panel.
    game.ReopenMenu();
    ASSERT_TRUE(game.Click("**/BrimvaleModeBtn"));
    EXPECT_EQ(game.Text("**/LevelNoText"), c.opensOn);
    // LevelCompleted acts as the highest open level and is compared as stored: with -3 the card
    // opens on 01, but -3 >= 1 is false and Play is hidden; with 40 it opens on 16 and Play is
    // shown.
    EXPECT_EQ(game.Shown("**/LevelPlayBtn"), c.completed >= std::stoi(c.opensOn));
  }
}

TEST_F(MenuTest, CustomTilesOpenTheirGameOnceAndTheRectanglePromotionFollowsBoth) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  EXPECT_TRUE(game.Send({{"cmd", "invoke"},
                         {"type", "MainUI"},
                         {"method", "OnCustomAdClicked"},
                         {"args", {3}}})["ok"]);
  EXPECT_TRUE(game.Send({{"cmd", "urls"}})["opened"].empty()) << "no tile 3";

  ASSERT_TRUE(game.Click("**/CustomAd2Obj"));
  EXPECT_FALSE(game.Shown("**/CustomAd2Obj"));
  EXPECT_FALSE(game.Shown("**/CPRectAdBtn"));
  EXPECT_EQ(game.StringSetting("IsCustomAd2Clicked"), "Yes");
  EXPECT_EQ(game.CountEvents("custom_ad_kelmor_clicked"), 1);
  game.ReopenMenu();
  EXPECT_FALSE(game.Shown("**/CustomAd2Obj")) << "stays hidden at the next start";
  ASSERT_TRUE(game.Click("**/CustomAd1Obj"));
  EXPECT_EQ(game.CountEvents("custom_ad_tovrin_clicked"), 1);
  // The list of opened addresses grows over the whole run, menu reloads included, so it holds the
  // page of tile 2 first and that of tile 1 second, in click order.
  EXPECT_EQ(game.Send({{"cmd", "urls"}})["opened"],
            json::array({"market://details?id=com.brimvale.cargoship",
                         "market://details?id=com.brimvale.citybus"}));
  EXPECT_TRUE(game.Shown("**/CPRectAdBtn"));
  EXPECT_TRUE(game.Shown("**/CPRectAdObj"));
  game.ReopenMenu();
  EXPECT_TRUE(game.Shown("**/CPRectAdBtn"));

  ASSERT_TRUE(game.Click("**/RateBtn"));
  EXPECT_EQ(game.Send({{"cmd", "urls"}})["opened"].back(),
            "market://details?id=com.brimvale.trucksim");
}

TEST_F(MenuTest, AShortCatalogueBringsTheStoredProgressIntoItsLevels) {
  struct Case {
    std::vector<std::string> trucks;  // "Nope" is refused by the loader
    int storedCompleted;
    const char* opensOn;
    int levels;
  };
  const Case cases[] = {
      {{"IndianTruck", "Nope", "TankerTruck"}, 9, "02", 2},
      {{"TankerTruck"}, 4, "01", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    const std::filesystem::path content = dataDir / "content";
    // Wipes the settings and content of the previous case, so each launch is a first launch again;
    // FirstLaunchToMenu waits for the consent panel and fails if it does not appear.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(content);
    std::filesystem::copy(std::string(BRIMVALE_SOURCE_DIR) + "/content", content,
                          std::filesystem::copy_options::recursive);
    json levels = json::array();
    for (const std::string& truck : c.trucks) {
      levels.push_back({{"CargoName", "Diesel Fuel"},
                        {"_StartingPoint", "Karachi"},
                        {"_FinalPoint", "Quetta"},
                        {"_ThisLevelTruck", truck}});
    }
    // Replaces the copied catalogue. The stream is a temporary, so the file is flushed and closed
    // at the end of this statement, before the game is started.
    std::ofstream(content / "route_levels.json") << json({{"levels", levels}}).dump();

    MenuGame game(dataDir, {"--content-dir", content.string()});
    ASSERT_TRUE(game.FirstLaunchToMenu());
    game.SetSetting("LevelCompleted", c.storedCompleted);
    game.ReopenMenu();
    EXPECT_EQ(game.GameState()["TotalLevels"], c.levels);
    ASSERT_TRUE(game.Click("**/BrimvaleModeBtn"));
    EXPECT_EQ(game.Text("**/LevelNoText"), c.opensOn);
    // The truck of the last level in both cases: with Nope dropped, TankerTruck moves up from
    // third place to second.
    EXPECT_EQ(game.Text("**/LevelTruckText"), "Tanker Truck");
    EXPECT_TRUE(game.Shown("**/LevelPlayBtn"));
    EXPECT_FALSE(game.Shown("**/RightShiftButton")) << "no level after the last";
    EXPECT_EQ(game.Shown("**/LeftShiftButton"), c.levels > 1);
  }
}

}  // namespace
}  // namespace bv::test
