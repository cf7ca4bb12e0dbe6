/*
 * Checks how the menu and the levels behave on what the settings store holds, including numbers
 * outside the lists and ad results that nobody waits for. The tests write keys directly, then
 * reopen the menu or start a new game process on the same data directory, because the choices are
 * read while a scene is built. The level tests look at the truck that results: flag, eagle, driver
 * and steering wheel picture. The last test follows the eagle's flights over time.
 */
#include <string>

#include "tests/cosmetics/cosmetics_game.h"

namespace bv::test {
namespace {

using nlohmann::json;

// The index is not checked, so pass only numbers the skin list has.
std::string Skin(int i) {
  return std::string(SteeringWheelSkins()[static_cast<std::size_t>(i)].sprite);
}

// Takes a JSON object and writes each pair as one setting of the running game. What is already on
// screen is not rebuilt here; the callers reopen the menu or restart the game for that.
void Store(MenuGame& game, const json& values) {
  for (const auto& [key, value] : values.items()) {
    game.SetSetting(key, value);
  }
}

// An edited or older store may name a flag or skin the lists do not have.
TEST_F(MenuTest, AStoredFlagOrSkinOutsideItsListFallsBackInTheMenu) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  struct Case {
    const char* what;
    json stored;
  };
  const Case cases[] = {
      {"flag past the list", {{"CurrentFlag", 16}, {"FlagSelected", "Yes"}}},
      {"flying with none chosen", {{"CurrentFlag", -1}, {"FlagSelected", "Yes"}}},
      {"taken down past the list", {{"CurrentFlag", 99}, {"FlagSelected", "No"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store(game, c.stored);
    // Written again for each case because the previous menu start has already put the skin back to
    // 5. With six skins, 6 is the first number past the end.
    Store(game, {{"CurrentSteeringWheel", 6}});
    // The repair happens during this menu start, so the checks below read both the corrected store
    // and the menu built from it.
    game.ReopenMenu();
    EXPECT_EQ(game.IntSetting("CurrentFlag"), -1);
    EXPECT_EQ(game.StringSetting("FlagSelected"), "No");
    EXPECT_EQ(DisplayTrucksShowing(game, "Flag"), 0);
    EXPECT_TRUE(game.Shown("**/CountryBtn/FlagIcon"));
    EXPECT_FALSE(game.Shown("**/CountryBtn/CountryFlagIcon"));
    EXPECT_EQ(game.IntSetting("CurrentSteeringWheel"), 5);
    EXPECT_TRUE(ActiveSelf(game, WheelEntry(5) + "/Chosen"));
    EXPECT_EQ(game.Object("**/SteeringWheelImage")["sprite"], Skin(5));
  }
}

// Only the unlock popup's watch button asks for these ads; a result that reaches the
// manager with no locked item waiting (a stray or repeated delivery) stores nothing.
TEST_F(MenuTest, AnAdResultWithNoLockedItemWaitingIsIgnored) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  struct Case {
    const char* type;
    const char* sequence;
    const char* strayKey;
  };
  // The stray keys are what an unlock would write if it used the "nothing waiting" index -1 in the
  // key name.
  for (const Case& c : {Case{"FlagManager", "FlagRewardedOrNotCo", "IsFlag-1Unlocked"},
                        Case{"SteeringWheelManager", "SteeringWheelRewardedOrNotCo",
                             "IsSteeringWheel-1Unlocked"}}) {
    SCOPED_TRACE(c.type);
    for (bool result : {true, false}) {
      // Calls the result sequence by name, past the popup, so no tap has marked an item as waiting
      // for the ad.
      ASSERT_TRUE(game.Send({{"cmd", "invoke"},
                             {"type", c.type},
                             {"method", c.sequence},
                             {"args", json::array({result})}})["ok"]);
      game.Step(1);
      // The default is true, so a reply without the "has" field fails the test instead of passing
      // unnoticed.
      EXPECT_FALSE(game.Send({{"cmd", "settings.get"}, {"key", c.strayKey}, {"type", "string"}})
                       .value("has", true));
      EXPECT_FALSE(game.Shown(kResult));
    }
  }
  EXPECT_EQ(game.IntSetting("CurrentFlag"), -1);
  EXPECT_EQ(game.StringSetting("FlagSelected"), "No");
  EXPECT_EQ(game.IntSetting("CurrentSteeringWheel"), 5);

  // A flag unlocked once does not unlock again on a repeated delivery.
  ASSERT_TRUE(Open(game, "**/CountryBtn"));
  ASSERT_TRUE(game.Click(FlagEntry(2)));
  ASSERT_TRUE(WatchFrom(game, "FlagAdPopUp", true));
  game.Advance(4.1);
  // With the flag down, a second unlock would be visible: it would raise the flag and set
  // FlagSelected back to "Yes".
  ASSERT_TRUE(game.Click(FlagEntry(2)));  // taken down
  ASSERT_TRUE(game.Send({{"cmd", "invoke"},
                         {"type", "FlagManager"},
                         {"method", "FlagRewardedOrNotCo"},
                         {"args", json::array({true})}})["ok"]);
  EXPECT_EQ(game.StringSetting("FlagSelected"), "No") << "the flag taken down stays down";
  EXPECT_FALSE(game.Shown(kResult));
}

/// The route level's truck as the level scene builds it from the store.
struct PlayedTruck {
  bool flag;
  bool eagle;
  bool driver;
  // Sprite name of the steering control in the play panel, or empty if the object reports none.
  std::string wheel;
};

// Steps two frames before reading. A false here can mean hidden or absent alike, so callers that
// need the object gone check "exists" as well.
PlayedTruck PlayLevel(MenuGame& game) {
  game.Step(2);
  return {game.Object("**/Flag").value("activeInHierarchy", false),
          game.Object("**/MyEagle").value("activeInHierarchy", false),
          game.Object("**/VehicleDriver").value("activeInHierarchy", false),
          game.Object("**/PlayPanel/Steering").value("sprite", "")};
}

TEST_F(MenuTest, TheRouteTruckCarriesExactlyWhatIsUnlockedAndFliesTheChosenFlag) {
  // Each block below starts its own process on the same dataDir. What one block stores before Quit
  // is what the next block's truck is built from, so the blocks cannot be reordered.
  const std::vector<std::string> level{"--route-level", "1"};
  {
    MenuGame game(dataDir, level);
    const PlayedTruck truck = PlayLevel(game);
    EXPECT_FALSE(truck.flag);
    EXPECT_FALSE(truck.eagle);
    EXPECT_FALSE(truck.driver);
    // The default is true, so a reply that lacks the field counts as a failure.
    EXPECT_FALSE(game.Object("**/Flag").value("exists", true)) << "removed, not only hidden";
    EXPECT_FALSE(game.Object("**/MyEagle").value("exists", true));
    EXPECT_FALSE(game.Object("**/VehicleDriver").value("exists", true));
    Store(game, {{"IsFlag4Unlocked", "Yes"},
                 {"CurrentFlag", 4},
                 {"FlagSelected", "Yes"},
                 {"IsEagleUnlocked", "Yes"},
                 {"IsDriverUnlocked", "Yes"},
                 {"IsSteeringWheel2Unlocked", "Yes"},
                 {"CurrentSteeringWheel", 2}});
    EXPECT_EQ(game.process().Quit(), 0);
  }
  {
    MenuGame game(dataDir, level);
    const PlayedTruck truck = PlayLevel(game);
    EXPECT_TRUE(truck.flag);
    EXPECT_TRUE(truck.eagle);
    EXPECT_TRUE(truck.driver);
    EXPECT_EQ(truck.wheel, Skin(2));
    ExpectClothShows(game, "**/Flag/Cloth", 4);
    EXPECT_TRUE(game.Object("**/MyEagle")["components"].dump().find("EagleControllerHandler") !=
                std::string::npos);
    // Only the eagle and the flag: the driver keeps its own key.
    Store(game, {{"IsDriverUnlocked", "No"}, {"FlagSelected", "No"}});
    EXPECT_EQ(game.process().Quit(), 0);
  }
  {
    MenuGame game(dataDir, level);
    const PlayedTruck truck = PlayLevel(game);
    EXPECT_FALSE(truck.flag);
    EXPECT_TRUE(truck.eagle);
    EXPECT_FALSE(truck.driver);
    // An edited store: a flag and a skin the lists do not have.
    Store(game, {{"CurrentFlag", 30}, {"FlagSelected", "Yes"}, {"CurrentSteeringWheel", 17}});
    EXPECT_EQ(game.process().Quit(), 0);
  }
  // The fourth start reads flag 30 and skin 17. The flag is removed and FlagSelected is written
  // back to "No", while the wheel shows skin 5.
  MenuGame game(dataDir, level);
  const PlayedTruck truck = PlayLevel(game);
  EXPECT_FALSE(truck.flag);
  EXPECT_FALSE(game.Object("**/Flag").value("exists", true));
  EXPECT_EQ(game.StringSetting("FlagSelected"), "No");
  EXPECT_EQ(truck.wheel, Skin(5)) << "the free skin";
}

// The training truck of the checkpoint modes reads the same store as the route trucks.
TEST_F(MenuTest, TheTrainingTruckCarriesExactlyWhatIsUnlockedAndFliesTheChosenFlag) {
  // The mode has to be set before the Play scene loads, since it decides which level and truck the
  // scene builds.
  auto playTrainingLevel = [](MenuGame& game) {
    game.Send({{"cmd", "game.set"}, {"field", "CurrentMode"}, {"value", "trainingmode"}});
    game.Send({{"cmd", "load"}, {"scene", "Play"}});
    game.Step(2);
    return PlayLevel(game);
  };
  {
    MenuGame game(dataDir);
    const PlayedTruck truck = playTrainingLevel(game);
    // Without this check the three absences below would also hold in a level that has no truck at
    // all.
    ASSERT_TRUE(game.Exists("**/TrainingVehicle")) << "no training truck in the level";
    EXPECT_FALSE(game.Exists("**/Flag"));
    EXPECT_FALSE(game.Exists("**/MyEagle"));
    EXPECT_FALSE(game.Exists("**/VehicleDriver"));
    EXPECT_FALSE(truck.flag);
    Store(game, {{"IsFlag7Unlocked", "Yes"},
                 {"CurrentFlag", 7},
                 {"FlagSelected", "Yes"},
                 {"IsEagleUnlocked", "Yes"},
                 {"IsDriverUnlocked", "Yes"},
                 {"IsSteeringWheel3Unlocked", "Yes"},
                 {"CurrentSteeringWheel", 3}});
    EXPECT_EQ(game.process().Quit(), 0);
  }
  MenuGame game(dataDir);
  const PlayedTruck truck = playTrainingLevel(game);
  EXPECT_TRUE(truck.flag);
  EXPECT_TRUE(truck.eagle);
  EXPECT_TRUE(truck.driver);
  EXPECT_EQ(truck.wheel, Skin(3));
  ExpectClothShows(game, "**/Flag/Cloth", 7);
  EXPECT_NE(game.Object("**/MyEagle")["components"].dump().find("EagleControllerHandler"),
            std::string::npos);
}

// In a level the eagle above the cab flies its four flights in turn: 5, 5, 8 and 5 real
// seconds, from the moment the level shows it, paused or not.
TEST_F(MenuTest, TheEagleOverTheTruckCyclesItsFlightsInRealSeconds) {
  {
    // This first run only stores the unlock. The eagle is put on the truck when the level is
    // built, so the second run is the one that shows it.
    MenuGame game(dataDir, {"--route-level", "1"});
    game.SetSetting("IsEagleUnlocked", "Yes");
    EXPECT_EQ(game.process().Quit(), 0);
  }
  MenuGame game(dataDir, {"--route-level", "1"});
  // Joins the names of all animator parameters that are on. Two flights at once would read like
  // "Idle1+Run" and none would read as empty, so both fail the comparison.
  auto flying = [&game] {
    const json params = game.Object("**/MyEagle")["animatorParams"];
    std::string on;
    for (const auto& [name, value] : params.items()) {
      if (value == true) {
        on += (on.empty() ? "" : "+") + name;
      }
    }
    return on;
  };
  struct Moment {
    double at;  // real seconds after the level started
    const char* flight;
  };
  double now = 0.0;
  // Each moment lies half a second after a change. The flights last 5, 5, 8 and 5 seconds, so
  // changes fall at 5, 10, 18 and 23, and at 23.5 the cycle is back at Idle1.
  for (const Moment m : {Moment{0.5, "Idle1"}, Moment{5.5, "Idle"}, Moment{10.5, "Idle2"},
                         Moment{18.5, "Run"}, Moment{23.5, "Idle1"}}) {
    // True only on the way from 10.5 to 18.5, so the button is pressed once and the game stays
    // paused for the rest of the test.
    if (m.at > 12.0 && now < 12.0) {
      // The flights keep their real-time pace in the pause.
      ASSERT_TRUE(game.Click("**/PauseBtn"));
      ASSERT_LT(game.State().value("timeScale", 1.0), 0.01);
    }
    // The moments count from the start of the level, but Advance takes a step: 18.5 after 10.5
    // advances 8 seconds.
    game.Advance(m.at - now);
    now = m.at;
    EXPECT_EQ(flying(), m.flight) << "at " << m.at << " s";
  }
}

}  // namespace
}  // namespace bv::test
