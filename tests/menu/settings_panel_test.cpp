/*
 * Checks the menu's settings: the look of a first launch, the cycles behind the controls, and what
 * becomes of stored values outside the known ones. A click is followed from the button to the
 * stored setting, the label or icon, and the engine's state, such as sound, sun and quality. The
 * expected sequences build on the first-launch values, so the order of clicks matters. Reopening
 * the menu makes it take in the stored settings again.
 */
#include <algorithm>
#include <string>

#include "tests/menu/menu_game.h"

namespace bv::test {
namespace {

using nlohmann::json;

// Red outlines the chosen difficulty, white the one not chosen.
const json kRed = {1.0, 0.0, 0.0, 1.0};
const json kWhite = {1.0, 1.0, 1.0, 1.0};

TEST_F(MenuTest, FirstLaunchOpensOnTheMainPanelWithTheFirstRunLook) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());

  const json state = game.State();
  EXPECT_FALSE(state["audioPaused"]);
  EXPECT_EQ(state["sunIntensity"], 1.0);
  EXPECT_EQ(state["skybox"], "Noon");
  // Level 4 is the engine preset behind "BEAUTIFUL", the third step of the quality cycle.
  EXPECT_EQ(state["qualityLevel"], 4);
  EXPECT_EQ(state["timeScale"], 1.0);
  EXPECT_EQ(state["gameManager"]["TotalLevels"], 16);
  EXPECT_EQ(game.Object("**/SoundBtn/Icon")["sprite"], "kit/icon_sound_on");
  EXPECT_EQ(game.Object("**/TimeOfDayBtn/Icon")["sprite"], "kit/icon_sun");
  EXPECT_EQ(game.Text("**/QualityText"), "\"BEAUTIFUL\"");
  EXPECT_EQ(game.Object("**/HardBtn")["outlineColor"], kRed);
  EXPECT_EQ(game.Object("**/EasyBtn")["outlineColor"], kWhite);
  EXPECT_EQ(game.StringSetting("DifficultyLevel"), "Hard");
  EXPECT_EQ(game.Text("**/TrafficIntensityText"), "LOW");
  EXPECT_EQ(game.Text("**/TrafficDirectionText"), "LEFT HAND");
  EXPECT_EQ(game.Text("**/TrafficIntensityPanelText"), "LOW");
  EXPECT_EQ(game.Text("**/TrafficDirectionPanelText"), "LEFT HAND");
  EXPECT_FALSE(game.Shown("MidNightAudio"));
  EXPECT_FALSE(game.Shown("**/TruckLight"));

  EXPECT_TRUE(game.Shown("**/MainPanel"));
  EXPECT_TRUE(game.Shown("**/HeadphonesPopUp"));
  EXPECT_TRUE(game.Shown("**/CustomAd1Obj"));
  EXPECT_TRUE(game.Shown("**/CustomAd2Obj"));
  EXPECT_FALSE(game.Shown("**/CPRectAdBtn"));
  EXPECT_EQ(game.StringSetting("IsCustomAd1Clicked"), "No");
  EXPECT_TRUE(game.BannerVisible(0));
  EXPECT_FALSE(game.BannerVisible(1));
  EXPECT_FALSE(game.BannerVisible(2));

  // The showroom: the first truck for ten seconds, then the shutter rolls over it and the
  // next one stands there.
  EXPECT_TRUE(game.Shown("Turntable/DisplayTrucks/SemiTruckForHeavyMachinery"));
  EXPECT_TRUE(game.UntilShown("**/ShutterImage", 10.5));
  // About ten frames down, ten frames up; the truck changes once it is open again.
  float highest = 0.0F;
  int frames = 0;
  // The cap of 40 frames ends the loop if the shutter stays up, and the upper bound of 24 below
  // then fails. The old truck is checked during the first eight frames, while the shutter is still
  // on its way down.
  for (; frames < 40 && game.Shown("**/ShutterImage"); ++frames) {
    highest = std::max(highest, game.Object("**/ShutterImage")["fill"].get<float>());
    if (frames < 8) {
      EXPECT_TRUE(game.Shown("Turntable/DisplayTrucks/SemiTruckForHeavyMachinery"));
    }
    game.Step(1);
  }
  EXPECT_FLOAT_EQ(highest, 1.0F);
  // About twenty frames are expected, ten down and ten up, with a few to spare on either side.
  EXPECT_GE(frames, 18);
  EXPECT_LE(frames, 24);
  EXPECT_FALSE(game.Shown("Turntable/DisplayTrucks/SemiTruckForHeavyMachinery"));
  EXPECT_TRUE(game.Shown("Turntable/DisplayTrucks/IndianTruck"));
}

TEST_F(MenuTest, EachSettingsControlStepsItsCycleStoresItAndShowsIt) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  ASSERT_TRUE(game.Click("**/SettingsBtn"));
  ASSERT_TRUE(game.Shown("**/SettingsPopUp"));

  struct QualityStep {
    const char* label;
    int stored;
    int preset;
  };
  // A first launch stands on "BEAUTIFUL", so the first click wraps round to "FAST". The stored
  // number and the engine preset differ: steps 1, 2 and 3 set presets 0, 2 and 4.
  for (const QualityStep& s : {QualityStep{"\"FAST\"", 1, 0}, QualityStep{"\"NORMAL\"", 2, 2},
                               QualityStep{"\"BEAUTIFUL\"", 3, 4}}) {
    ASSERT_TRUE(game.Click("**/QualityBtn"));
    EXPECT_EQ(game.Text("**/QualityText"), s.label);
    EXPECT_EQ(game.IntSetting("QualitySetting"), s.stored);
    EXPECT_EQ(game.State()["qualityLevel"], s.preset);
  }

  // Set back to "Yes" so that the "No" checked below has to come from the clicks.
  game.SetSetting("TrafficIntensityPanel", "Yes");
  // Starts from "LOW"; four clicks go once round and end there again.
  for (const char* intensity : {"MEDIUM", "HIGH", "OFF", "LOW"}) {
    ASSERT_TRUE(game.Click("**/TrafficIntensityBtn"));
    EXPECT_EQ(game.StringSetting("TrafficIntensity"), intensity);
    EXPECT_EQ(game.Text("**/TrafficIntensityText"), intensity);
    EXPECT_EQ(game.Text("**/TrafficIntensityPanelText"), intensity);
  }
  EXPECT_EQ(game.StringSetting("TrafficIntensityPanel"), "No") << "touching traffic marks it seen";
  game.SetSetting("TrafficIntensityPanel", "Yes");
  for (const char* direction : {"RIGHT HAND", "LEFT HAND"}) {
    ASSERT_TRUE(game.Click("**/TrafficDirectionBtn"));
    EXPECT_EQ(game.StringSetting("TrafficDirection"), direction);
    EXPECT_EQ(game.Text("**/TrafficDirectionText"), direction);
    EXPECT_EQ(game.Text("**/TrafficDirectionPanelText"), direction);
  }
  EXPECT_EQ(game.StringSetting("TrafficIntensityPanel"), "No");

  ASSERT_TRUE(game.Click("**/SoundBtn"));
  EXPECT_EQ(game.StringSetting("Sound"), "Off");
  EXPECT_TRUE(game.State()["audioPaused"]);
  EXPECT_EQ(game.Object("**/SoundBtn/Icon")["sprite"], "kit/icon_sound_off");
  ASSERT_TRUE(game.Click("**/SoundBtn"));
  EXPECT_EQ(game.StringSetting("Sound"), "On");
  EXPECT_FALSE(game.State()["audioPaused"]);

  // Midnight: a dim moon, the night sky, crickets and every showroom truck's lights.
  ASSERT_TRUE(game.Click("**/TimeOfDayBtn"));
  EXPECT_EQ(game.StringSetting("TimeOfDay"), "MidNight");
  json state = game.State();
  // 0.2 has no exact binary form, so it is compared with a tolerance, while the full intensity of
  // 1.0 can be compared directly.
  EXPECT_NEAR(state["sunIntensity"].get<float>(), 0.2F, 1e-6F);
  EXPECT_EQ(state["skybox"], "MidNight");
  EXPECT_TRUE(game.Shown("MidNightAudio"));
  EXPECT_TRUE(game.Object("MidNightAudio")["playing"]);
  EXPECT_EQ(game.Object("**/TimeOfDayBtn/Icon")["sprite"], "kit/icon_moon");
  // This truck need not be the one on the turntable, so the light's active field is read instead
  // of asking whether it is shown.
  EXPECT_TRUE(game.Object("**/IndianTruck/TruckLight")["active"]);
  ASSERT_TRUE(game.Click("**/TimeOfDayBtn"));
  EXPECT_EQ(game.StringSetting("TimeOfDay"), "Noon");
  state = game.State();
  EXPECT_EQ(state["sunIntensity"], 1.0);
  EXPECT_EQ(state["skybox"], "Noon");
  EXPECT_FALSE(game.Shown("MidNightAudio"));
  EXPECT_FALSE(game.Object("**/IndianTruck/TruckLight")["active"]);

  ASSERT_TRUE(game.Click("**/SettingsPopUp/Card/CloseBtn"));
  EXPECT_FALSE(game.Shown("**/SettingsPopUp"));

  // The headphones notice goes for good.
  ASSERT_TRUE(game.Click("**/CloseHeadphonesBtn"));
  EXPECT_FALSE(game.Shown("**/HeadphonesPopUp"));
  EXPECT_EQ(game.StringSetting("UseHeadphones"), "Yes");
  // The stored "Yes" has to keep the notice away when the menu opens again.
  game.ReopenMenu();
  EXPECT_FALSE(game.Shown("**/HeadphonesPopUp"));
}

TEST_F(MenuTest, StoredValuesOutsideTheirRangeFallBackToAUsableState) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  game.SetSetting("QualitySetting", 7);
  game.SetSetting("TimeOfDay", "Dusk");
  game.SetSetting("Sound", "Loud");
  game.SetSetting("DifficultyLevel", "Medium");
  game.SetSetting("TrafficIntensity", "JAMMED");
  game.SetSetting("TrafficDirection", "MIDDLE");
  // The values were written past the menu's own controls, so it has to be reopened to take them
  // in.
  game.ReopenMenu();

  // An invalid quality starts the cycle at its first step and is applied, not skipped.
  EXPECT_EQ(game.Text("**/QualityText"), "\"FAST\"");
  EXPECT_EQ(game.IntSetting("QualitySetting"), 1);
  EXPECT_EQ(game.State()["qualityLevel"], 0);
  // The fallbacks differ in kind. "Dusk" is treated like midnight and "Loud" like sound off, while
  // "Medium" is replaced in the store by "Hard" and "JAMMED" is shown as it is.
  EXPECT_EQ(game.State()["skybox"], "MidNight");
  EXPECT_TRUE(game.State()["audioPaused"]);
  EXPECT_EQ(game.StringSetting("DifficultyLevel"), "Hard");
  EXPECT_EQ(game.Text("**/TrafficIntensityText"), "JAMMED");

  ASSERT_TRUE(game.Click("**/SettingsBtn"));
  // The stored 7 was already replaced by 1, so this click goes on to step 2.
  ASSERT_TRUE(game.Click("**/QualityBtn"));
  EXPECT_EQ(game.Text("**/QualityText"), "\"NORMAL\"");
  game.SetSetting("TrafficIntensityPanel", "Yes");
  ASSERT_TRUE(game.Click("**/TrafficIntensityBtn"));
  ASSERT_TRUE(game.Click("**/TrafficDirectionBtn"));
  EXPECT_EQ(game.StringSetting("TrafficIntensity"), "JAMMED") << "an unknown value stays";
  EXPECT_EQ(game.StringSetting("TrafficDirection"), "MIDDLE");
  // The panel counts as seen although neither cycle moved.
  EXPECT_EQ(game.StringSetting("TrafficIntensityPanel"), "No");
}

}  // namespace
}  // namespace bv::test
