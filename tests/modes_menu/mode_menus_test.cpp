// The checkpoint modes in the menu, played through the game binary: the mode buttons and
// their unlock, the level menus' painting from the stored progress, and a level press.
#include <optional>
#include <string>

#include "scenes/checkpoint_levels.h"
#include "tests/menu/menu_game.h"

namespace bv::test {
namespace {

using nlohmann::json;

// Drives the menu through MenuGame and compares what it shows and stores with the level lists
// loaded from the content folder. A Mode ties one mode's button, level panel and two progress
// settings together, so the helpers and loops run unchanged for any of the three. Look turns one
// level tile into a letter, Painting joins the letters of a menu, and Expected builds the string
// an open count should give. Settings live in dataDir, so a test writes them and reopens the menu,
// or launches a second game, to see them read back.
struct Mode {
  const char* name;
  const char* button;
  const char* panel;
  // Setting with the number of open levels, counted from 1: a stored 3 means levels 1 to 3 take a
  // press.
  const char* unlockedKey;
  // Setting with the level to play; a press changes this one and leaves the open count alone.
  const char* currentKey;
};

constexpr Mode kTraining{"trainingmode", "TrainingModeBtn", "TrainingModeHandler",
                         "training_levels_completed", "current_training_level"};
constexpr Mode kAdvTraining{"advtrainingmode", "AdvTrainingModeBtn", "AdvTrainingModeHandler",
                            "advtraining_levels_completed", "current_advtraining_level"};
constexpr Mode kParking{"parkingmode", "ParkingModeBtn", "ParkingModeHandler",
                        "parking_levels_completed", "current_parking_level"};
constexpr Mode kModes[] = {kTraining, kAdvTraining, kParking};

// One "Yes" or "No" string covers both advanced training and parking, so the two open together.
constexpr const char* kUnlockedKey = "IsAdvTrainingAndParkingModeUnlocked";
constexpr const char* kResult = "**/UnlockedOrNotPanel";
constexpr const char* kResultText = "**/UnlockedOrNotPanelText";

/// The levels the play scene builds for a mode: the menu must show as many.
int LevelCount(const Mode& mode) {
  // Loaded at the first call and then kept for the whole test process. The lambda returns a value,
  // so it can only use EXPECT; a failed load is reported once, in the test that made the first
  // call.
  static const std::optional<CheckpointLevels> levels = [] {
    std::string error;
    auto loaded =
        LoadCheckpointLevels(std::filesystem::path(BRIMVALE_SOURCE_DIR) / "content", error);
    EXPECT_TRUE(loaded.has_value()) << error;
    return loaded;
  }();
  // A failed load or a mode without a list counts as 0 levels, which the minimum of 2 in the first
  // test turns into a failure.
  const std::vector<CheckpointLevel>* list = levels ? levels->ForMode(mode.name) : nullptr;
  return list != nullptr ? static_cast<int>(list->size()) : 0;
}

// Levels count from 1. A number past the last is allowed too: the path then names a button that
// must not exist.
std::string Tile(const Mode& mode, int level) {
  return std::string("**/") + mode.panel + "/Levels/Level" + Two(level);
}

/// A level button as the player reads it: 'D' done (open, ticked), 'P' the one to play next
/// (open, framed), 'L' locked; '?' for any other mix.
char Look(MenuGame& game, const Mode& mode, int level) {
  const std::string tile = Tile(mode, level);
  // A reply without the field counts as closed.
  const bool open = game.Object(tile).value("interactable", false);
  const bool done = game.Shown(tile + "/levelcompleted");
  const bool next = game.Shown(tile + "/currentlevel");
  const bool locked = game.Shown(tile + "/LevelLocked");
  // All four flags must agree. An open, ticked tile that still shows its lock falls through to
  // '?', which Expected never produces, so a half-updated tile fails the comparison.
  if (open && done && !next && !locked) {
    return 'D';
  }
  if (open && next && !done && !locked) {
    return 'P';
  }
  return !open && locked && !done && !next ? 'L' : '?';
}

std::string Painting(MenuGame& game, const Mode& mode) {
  std::string looks;
  // Runs over the levels of the content, not over the tiles present, so surplus tiles go unseen
  // here; the first test counts those.
  for (int level = 1; level <= LevelCount(mode); ++level) {
    looks += Look(game, mode, level);
  }
  return looks;
}

/// What U open levels of N look like.
std::string Expected(int unlocked, int count) {
  // With everything open there is no next level to frame, so 7 of 7 gives DDDDDDD and not a P at
  // the end.
  if (unlocked == count) {
    return std::string(static_cast<std::size_t>(count), 'D');
  }
  // For example 3 of 7 gives DD, P, then LLLL. The open count must be at least 1 and at most the
  // level count: with 0 the subtraction gives -1, which the cast turns into a huge repeat count.
  return std::string(static_cast<std::size_t>(unlocked - 1), 'D') + 'P' +
         std::string(static_cast<std::size_t>(count - unlocked), 'L');
}

/// Straight into the menu (no ads needed), with the checkpoint modes open.
void OpenMenuWithModesUnlocked(MenuGame& game) {
  // Written before the reopen, so that the new menu finds it.
  game.SetSetting(kUnlockedKey, "Yes");
  game.ReopenMenu();
}

bool OpenLevelMenu(MenuGame& game, const Mode& mode) {
  // Stops at the first part that fails. The comma makes the last part true whatever Step returns,
  // so the extra step runs only once the panel is up and cannot change the result.
  return game.Click(std::string("**/") + mode.button) &&
         game.Shown(std::string("**/") + mode.panel) && (game.Step(1), true);
}

bool BackToMain(MenuGame& game, const Mode& mode) {
  // Needs this mode's level menu to be open, since the back button is looked up inside its panel.
  return game.Click(std::string("**/") + mode.panel + "/ModeBackBtn") && game.Shown("**/MainPanel");
}

TEST_F(MenuTest, EveryModeMenuHasOneButtonPerLevelOfThePlayScene) {
  MenuGame game(dataDir);
  OpenMenuWithModesUnlocked(game);
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    // Guards the comparisons below: with a count of 0, a menu without any buttons would pass.
    ASSERT_GE(LevelCount(mode), 2);
    ASSERT_TRUE(OpenLevelMenu(game, mode));
    const json names = game.Send(
        {{"cmd", "children"}, {"path", std::string("**/") + mode.panel + "/Levels"}})["names"];
    EXPECT_EQ(static_cast<int>(names.size()), LevelCount(mode));
    // The default of true makes a reply without the field fail instead of passing as a missing
    // button.
    EXPECT_FALSE(game.Object(Tile(mode, LevelCount(mode) + 1)).value("exists", true));
    ASSERT_TRUE(BackToMain(game, mode));
  }
}

TEST_F(MenuTest, LevelMenusPaintFromTheStoredOpenCountAndBringItIntoRange) {
  MenuGame game(dataDir);
  OpenMenuWithModesUnlocked(game);
  // A first run stores U = 1 and C = 1 when the menu is first opened.
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    ASSERT_TRUE(OpenLevelMenu(game, mode));
    EXPECT_EQ(Painting(game, mode), Expected(1, LevelCount(mode)));
    EXPECT_EQ(game.IntSetting(mode.unlockedKey), 1);
    EXPECT_EQ(game.IntSetting(mode.currentKey), 1);
    ASSERT_TRUE(BackToMain(game, mode));
  }

  for (const Mode& mode : kModes) {
    const int n = LevelCount(mode);
    struct Case {
      const char* what;
      int stored;
      // The open count after it is brought into range, which both settings must hold once the menu
      // has been opened.
      int painted;
    };
    // Anything below 1 becomes 1 and n + 5 becomes n, while values from 1 to n stay. With n = 7,
    // "all but the last" stores 6 and paints DDDDDPL.
    const Case cases[] = {
        {"one open", 1, 1},        {"three open", 3, 3}, {"all but the last", n - 1, n - 1},
        {"all open", n, n},        {"zero", 0, 1},       {"negative", -4, 1},
        {"past the end", n + 5, n}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(mode.name) + ": " + c.what);
      game.SetSetting(mode.unlockedKey, c.stored);
      game.SetSetting(mode.currentKey, c.stored);
      // The reopen makes the menu read the new values and also returns to the main panel, so no
      // BackToMain is needed between cases.
      game.ReopenMenu();
      ASSERT_TRUE(OpenLevelMenu(game, mode));
      EXPECT_EQ(Painting(game, mode), Expected(c.painted, n));
      EXPECT_EQ(game.IntSetting(mode.unlockedKey), c.painted);
      EXPECT_EQ(game.IntSetting(mode.currentKey), c.painted);
    }
  }
}

TEST_F(MenuTest, ALevelPressStoresOnlyTheLevelToPlayAndLoadsIt) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  // Three open levels with level 1 current leave level 2 as neither the current one nor the
  // highest, so a press that wrote the wrong setting would show.
  game.SetSetting(kAdvTraining.unlockedKey, 3);
  game.SetSetting(kAdvTraining.currentKey, 1);
  OpenMenuWithModesUnlocked(game);
  ASSERT_TRUE(OpenLevelMenu(game, kAdvTraining));
  // Opening the level menu already selects the mode, before any level is pressed.
  EXPECT_EQ(game.GameState()["CurrentMode"], "advtrainingmode");

  // Level 4 is the first locked one when 3 are open.
  EXPECT_FALSE(game.Click(Tile(kAdvTraining, 4))) << "a locked level takes no press";
  EXPECT_EQ(game.IntSetting(kAdvTraining.currentKey), 1);

  ASSERT_TRUE(game.Click(Tile(kAdvTraining, 2)));
  EXPECT_EQ(game.IntSetting(kAdvTraining.currentKey), 2);
  EXPECT_EQ(game.IntSetting(kAdvTraining.unlockedKey), 3);
  // These modes' menus were not opened in this test, so their keys should not even be stored.
  // Asking for "has" tells a missing key from a stored value.
  for (const Mode& other : {kTraining, kParking}) {
    EXPECT_FALSE(game.Send({{"cmd", "settings.get"}, {"key", other.currentKey}, {"type", "int"}})
                     .value("has", true))
        << other.name << " is not touched";
  }
  EXPECT_TRUE(game.Shown("**/LoadingPanel"));
  // An ad closed without a reward comes between the level press and the second loading panel. That
  // panel's play button must first become interactable, and pressing it leads to the scene.
  ASSERT_TRUE(game.WatchAdWithin(4.0, false));
  ASSERT_TRUE(game.UntilShown("**/BBLoadingPanel", 0.5));
  ASSERT_TRUE(game.Until("**/BBLoadingPanel/PlayBtn", "interactable", true, 6.0)["ok"]);
  ASSERT_TRUE(game.Click("**/BBLoadingPanel/PlayBtn"));
  ASSERT_TRUE(game.UntilScene("Play", 1.0));
  EXPECT_EQ(game.GameState()["CurrentMode"], "advtrainingmode");
}

TEST_F(MenuTest, OneRewardedAdOpensAdvancedTrainingAndParkingForGood) {
  {
    // The inner scope ends this game before the second one starts on the same dataDir, so what the
    // second shows comes from storage.
    MenuGame game(dataDir);
    ASSERT_TRUE(game.FirstLaunchToMenu());
    EXPECT_EQ(game.StringSetting(kUnlockedKey), "No");
    for (const char* mode : {"AdvTrainingModeBtn", "ParkingModeBtn"}) {
      EXPECT_FALSE(game.Shown(std::string("**/") + mode));
    }
    EXPECT_FALSE(game.Click("**/ParkingModeBtn"));

    ASSERT_TRUE(game.Click("**/ParkingModeLockedBtn"));
    ASSERT_TRUE(game.WatchAdWithin(2.0, true));
    const json log = game.Ads()["log"];
    // Counting back from the end keeps entries logged before this ad from shifting the index.
    EXPECT_EQ(log[log.size() - 3]["unit"], "RewardedSpecialAdId") << "special unit first";
    EXPECT_TRUE(game.Shown(kResult));
    EXPECT_EQ(game.Text(kResultText),
              "<color=lime>CONGRATULATIONS</color>\n<size=35>Advance Truck Driving Training & "
              "Parallel Parking mode is unlocked</size>");
    const json sound = game.Object(kResult);
    EXPECT_EQ(sound["clip"], "Success");
    EXPECT_TRUE(sound["playing"]);
    EXPECT_EQ(game.StringSetting(kUnlockedKey), "Yes");
    for (const char* mode : {"AdvTrainingMode", "ParkingMode"}) {
      SCOPED_TRACE(mode);
      EXPECT_TRUE(game.Shown(std::string("**/") + mode + "Btn"));
      EXPECT_FALSE(game.Shown(std::string("**/") + mode + "LockedBtn"));
    }
    // 2.9 and then 0.2 more seconds bracket a display time of three seconds.
    game.Advance(2.9);
    EXPECT_TRUE(game.Shown(kResult));
    game.Advance(0.2);
    EXPECT_FALSE(game.Shown(kResult));
    ASSERT_TRUE(OpenLevelMenu(game, kParking));
  }
  MenuGame game(dataDir);
  ASSERT_TRUE(game.LaunchToMenu());
  for (const char* mode : {"AdvTrainingMode", "ParkingMode"}) {
    SCOPED_TRACE(mode);
    EXPECT_TRUE(game.Shown(std::string("**/") + mode + "Btn"));
    // After a new launch the locked button does not exist at all, whereas in the session of the
    // unlock it is only checked to be hidden.
    EXPECT_FALSE(game.Object(std::string("**/") + mode + "LockedBtn").value("exists", true));
  }
}

TEST_F(MenuTest, AModeAdThatFailsOrIsClosedEarlyLeavesTheModesLocked) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  // Closed before its reward: no result at all.
  ASSERT_TRUE(game.Click("**/AdvTrainingModeLockedBtn"));
  ASSERT_TRUE(game.WatchAdWithin(2.0, false));
  game.Step(2);
  EXPECT_FALSE(game.Shown(kResult));
  EXPECT_EQ(game.StringSetting(kUnlockedKey), "No");

  // Both units must fail, since one left working could still supply an ad.
  for (const char* unit : {"RewardedAdId", "RewardedSpecialAdId"}) {
    ASSERT_TRUE(game.Send({{"cmd", "ads.set"}, {"unit", unit}, {"failShow", true}})["ok"]);
  }
  ASSERT_TRUE(game.Click("**/AdvTrainingModeLockedBtn"));
  game.Step(1);
  EXPECT_TRUE(game.Shown(kResult));
  EXPECT_EQ(game.Text(kResultText),
            "<color=red>ERROR</color>\n<size=30>- Ad is not available or ad is skipped\n- Check "
            "internet connnection\n- Try again\n</size>");
  EXPECT_EQ(game.Object(kResult)["clip"], "Failure");
  EXPECT_EQ(game.StringSetting(kUnlockedKey), "No");
  EXPECT_TRUE(game.Shown("**/AdvTrainingModeLockedBtn"));
  EXPECT_TRUE(game.Shown("**/ParkingModeLockedBtn"));
  game.Advance(3.1);
  EXPECT_FALSE(game.Shown(kResult));
  EXPECT_TRUE(game.Click("**/AdvTrainingModeLockedBtn")) << "the player may try again";
}

TEST_F(MenuTest, TheNewModesAreAnnouncedOnceAndEachBadgeGoesAtTheFirstPress) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  EXPECT_TRUE(game.Shown("**/NewModeAnnouncement"));
  EXPECT_EQ(game.StringSetting("IsAdvTrainingAndParkingModeAnnounced"), "Yes")
      << "marked as seen at once";
  EXPECT_TRUE(game.Shown("**/TrainingModeBtn")) << "open from the start";
  EXPECT_FALSE(game.Shown("**/TrainingModeLockedBtn"));
  for (const char* group : {"TrainingModeGroup", "AdvTrainingModeGroup", "ParkingModeGroup"}) {
    EXPECT_TRUE(game.Shown(std::string("**/") + group + "/NewModeHighlighter")) << group;
  }

  ASSERT_TRUE(OpenLevelMenu(game, kTraining));
  EXPECT_EQ(game.StringSetting("IsTrainingModeClicked"), "Yes");
  ASSERT_TRUE(BackToMain(game, kTraining));
  // Gives the menu a frame to drop the badge before it is checked.
  game.Step(1);
  EXPECT_FALSE(game.Shown("**/TrainingModeGroup/NewModeHighlighter"));
  EXPECT_TRUE(game.Shown("**/AdvTrainingModeGroup/NewModeHighlighter"));

  game.ReopenMenu();
  // In a reopened menu the announcement and the dismissed badge are absent, not just hidden, hence
  // the check on "exists".
  EXPECT_FALSE(game.Object("**/NewModeAnnouncement").value("exists", true));
  EXPECT_FALSE(game.Object("**/TrainingModeGroup/NewModeHighlighter").value("exists", true));
  EXPECT_TRUE(game.Shown("**/ParkingModeGroup/NewModeHighlighter"));

  // Once open, pressing either of the two modes dismisses the badge of both.
  OpenMenuWithModesUnlocked(game);
  ASSERT_TRUE(OpenLevelMenu(game, kParking));
  EXPECT_EQ(game.StringSetting("IsAdvTrainingAndParkingModeClicked"), "Yes");
  ASSERT_TRUE(BackToMain(game, kParking));
  game.Step(1);
  EXPECT_FALSE(game.Shown("**/ParkingModeGroup/NewModeHighlighter"));
  EXPECT_FALSE(game.Shown("**/AdvTrainingModeGroup/NewModeHighlighter"));
}

TEST_F(MenuTest, TheAllLevelsOfferFromAModeMenuOpensEveryLevelOfEveryMode) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  // Parking starts from a different count, so the offer has to raise each mode to its own level
  // count from wherever it stood.
  game.SetSetting(kParking.unlockedKey, 2);
  ASSERT_TRUE(OpenLevelMenu(game, kTraining));
  // The offer takes five rewarded ads. The 3.1 seconds after each let its result run out before
  // the next press.
  for (int watched = 1; watched <= 5; ++watched) {
    SCOPED_TRACE(watched);
    ASSERT_TRUE(game.Click("**/UnlockAllModeLevelsBtn"));
    ASSERT_TRUE(game.Click("**/UnlockLevelsPopUp/Card/WatchBtn"));
    ASSERT_TRUE(game.WatchAdWithin(2.0, true));
    game.Advance(3.1);
  }
  // Checked without a reopen: the level menu on screen must repaint itself.
  EXPECT_EQ(Painting(game, kTraining), Expected(LevelCount(kTraining), LevelCount(kTraining)));
  EXPECT_FALSE(game.Shown("**/UnlockAllModeLevelsBtn"));
  for (const Mode& mode : kModes) {
    EXPECT_EQ(game.IntSetting(mode.unlockedKey), LevelCount(mode)) << mode.name;
  }
  // The setting that opens the mode is separate from its level count, so it is written before the
  // parking menu is opened.
  OpenMenuWithModesUnlocked(game);
  ASSERT_TRUE(OpenLevelMenu(game, kParking));
  EXPECT_EQ(Painting(game, kParking), Expected(LevelCount(kParking), LevelCount(kParking)));
}

}  // namespace
}  // namespace bv::test
