/*
 * Sets up a mode's play handler on hand-built objects and checks how stored progress selects the
 * one level that is kept, with its texts, map, time and engine reminder. A test writes the store
 * first, then calls Setup, which activates the handler, runs its level setup and lets one frame
 * pass; the helpers read the outcome from the scene. Levels count from 1 in the store and from 0
 * in the lists. The remaining tests cover the play button's wait, the marker tilt and the store
 * key of each mode.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "modes/approach_play_handler.h"
#include "modes/mode_level_progress.h"
#include "modes/training_mode_play_handler.h"
#include "modes/transform_handler.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/modes/modes_fixture.h"

namespace bv::test {
namespace {

/// A training handler with `n` level roots, titles, descriptions, times and map pictures,
/// a play button with a waiting overlay, and the engine reminder.
class PlayHandler : public ModesFixture {
 protected:
  // Fills the handler's parallel lists, in which entry i of each belongs to level i + 1, and
  // leaves the handler inactive so that a test can prepare the store before Setup wakes it. The
  // reminder and the maps start hidden, so whichever is shown later was switched on by the setup.
  TrainingModePlayHandler& Build(int n) {
    GameObject& panel = engine.CreateObject("GuidePanel");
    GameObject& button = panel.AddChild("TrainingPlayBtn");
    button.AddComponent<Button>();
    button.AddChild("Text");
    button.AddChild("Waiting");
    GameObject& title = panel.AddChild("TitleText");
    title.AddComponent<Text>();
    GameObject& desc = panel.AddChild("DecText");
    desc.AddComponent<Text>();
    GameObject& maps = panel.AddChild("TrainingMapHolder");
    GameObject& warning = panel.AddChild("StartEngineWarning");
    warning.SetActive(false);

    handlerObject = &engine.CreateObject("_trainingModePlayHandler");
    handlerObject->SetActive(false);
    auto& handler = handlerObject->AddComponent<TrainingModePlayHandler>();
    handler.TrainingPlayBtn = button;
    handler.TitleText = title;
    handler.DecText = desc;
    handler.TrainingMapHolder = maps;
    handler.StartEngineWarning = warning;
    for (int level = 1; level <= n; ++level) {
      const std::string number = std::to_string(level);
      GameObject& root = handlerObject->AddChild("Level" + number);
      root.SetActive(false);
      GameObject& cp = root.AddChild("Final");
      cp.AddChild("Marker").AddComponent<TransformHandler>();
      root.AddComponent<TrainingModeLevelProgress>().Checkpoints = {cp};
      root.AddChild("VehiclePosition");
      handler.MyLevels.push_back(root);
      // Held as references that turn false once the object is destroyed, since the setup removes
      // the other levels and a plain pointer could not tell.
      roots.push_back(ObjectRef(root));
      // Each level gets a time of its own, so the 180 s expected for level 3 cannot come from a
      // neighbour.
      handler.LevelsTime.push_back(60 * level);
      handler.LevelsTitle.push_back("Title " + number);
      handler.LevelsDesc.push_back("Desc " + number);
      maps.AddChild("Map" + number).SetActive(false);
    }
    return handler;
  }

  /// Activates the handler and sets the level up, as the level controller does.
  TrainingModePlayHandler& Setup(int n) {
    // The store has to be filled before this call, because the level is chosen during the setup.
    // The closing frame lets work left for the next frame finish before a test looks at the scene.
    TrainingModePlayHandler& handler = Build(n);
    handlerObject->SetActive(true);
    handler.SetupLevel();
    Frames(1);
    return handler;
  }
  std::string TextOf(const char* path) const {
    return engine.FindPath(std::string("GuidePanel/") + path)->GetComponent<Text>()->text;
  }
  std::vector<bool> RootsAlive() const {
    std::vector<bool> out;
    for (const ObjectRef& r : roots) {
      out.push_back(static_cast<bool>(r));
    }
    return out;
  }
  std::vector<bool> MapsShown() const {
    std::vector<bool> out;
    // Goes by the order of the children, which is the order of the levels because Build adds one
    // map for each.
    for (const auto& child : engine.FindPath("GuidePanel/TrainingMapHolder")->children()) {
      out.push_back(child->activeSelf());
    }
    return out;
  }
  bool WarningShown() const {
    return engine.FindPath("GuidePanel/StartEngineWarning")->activeSelf();
  }

  GameObject* handlerObject = nullptr;
  std::vector<ObjectRef> roots;
};

TEST_F(PlayHandler, OnlyTheCurrentLevelIsKeptWithItsTextsMapTimeAndStart) {
  store->SetInt("current_training_level", 3);
  store->SetInt("training_levels_completed", 4);
  TrainingModePlayHandler& handler = Setup(5);
  EXPECT_EQ(handler.GetCurrentLevel(), 3);
  EXPECT_EQ(RootsAlive(), (std::vector<bool>{false, false, true, false, false}));
  EXPECT_TRUE(roots[2]->activeSelf());
  EXPECT_EQ(TextOf("TitleText"), "Title 3");
  EXPECT_EQ(TextOf("DecText"), "Desc 3");
  EXPECT_EQ(MapsShown(), (std::vector<bool>{false, false, true, false, false}));
  EXPECT_EQ(handler.GetCurrentLevelTime(), 180);
  EXPECT_EQ(handler.GetCurrentLevelReference(), roots[2].get());
  EXPECT_EQ(handler.GetTotalLevels(), 5);
  EXPECT_FALSE(WarningShown());
  EXPECT_EQ(store->GetInt("current_training_level"), 3);
  EXPECT_EQ(store->GetInt("training_levels_completed"), 4);
}

TEST_F(PlayHandler, StoredProgressOutsideTheLevelsIsBroughtIntoRange) {
  struct Case {
    const char* what;
    std::optional<int> storedC;
    std::optional<int> storedU;
    int level;
    int storedUAfter;
  };
  // The mode has seven levels here. The two values are brought into 1 to 7 separately: a stored 9
  // becomes 7 even though the other value is 2, and that 2 stays as it is.
  const Case cases[] = {
      {"absent keys read 1", std::nullopt, std::nullopt, 1, 1},
      {"C above N", 9, 2, 7, 2},
      {"C zero (edited store)", 0, 3, 1, 3},
      {"C negative", -4, 1, 1, 1},
      {"U above N (shortened list)", 2, 12, 2, 7},
      {"U zero", 5, 0, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a new store, handed to the engine again, and a reloaded scene. Otherwise the
    // values mended by the case before would remain, and the path lookups could find its panel.
    // The old root references are dropped so that the list matches the new levels.
    store = std::make_shared<InMemorySettingsStore>();
    engine.SetService<SettingsStore>(store);
    engine.LoadSceneNow("modes");
    roots.clear();
    if (c.storedC) {
      store->SetInt("current_training_level", *c.storedC);
    }
    if (c.storedU) {
      store->SetInt("training_levels_completed", *c.storedU);
    }
    TrainingModePlayHandler& handler = Setup(7);
    EXPECT_EQ(handler.GetCurrentLevel(), c.level);
    // The unlikely default tells a key that was not written back from one holding a valid level.
    EXPECT_EQ(store->GetInt("current_training_level", -99), c.level);
    EXPECT_EQ(store->GetInt("training_levels_completed", -99), c.storedUAfter);
    std::vector<bool> expected(7, false);
    expected[static_cast<std::size_t>(c.level - 1)] = true;
    EXPECT_EQ(RootsAlive(), expected) << "exactly one level root survives";
    EXPECT_EQ(WarningShown(), c.level == 1);
  }
}

// The stored 4 is cut down to 1 because there is one level. The reminder therefore has to follow
// the level actually played, not the number read from the store.
TEST_F(PlayHandler, LevelOneShowsTheEngineReminderAlsoWhenLoweredToIt) {
  store->SetInt("current_training_level", 4);
  Setup(1);
  EXPECT_TRUE(WarningShown());
  EXPECT_EQ(store->GetInt("current_training_level"), 1);
}

TEST_F(PlayHandler, PlayButtonOpensAfterTwoRealSecondsEvenWhilePaused) {
  Setup(3);
  auto* button = engine.FindPath("GuidePanel/TrainingPlayBtn")->GetComponent<Button>();
  GameObject* overlay = engine.FindPath("GuidePanel/TrainingPlayBtn/Waiting");
  engine.SetTimeScale(1e-4);
  // At this time scale 1.9 real seconds are 0.00019 s of game time, so a wait on the game clock
  // would still be closed after the next 0.2 s as well.
  RealSeconds(1.9);
  EXPECT_FALSE(button->interactable);
  EXPECT_TRUE(overlay->activeSelf());
  RealSeconds(0.2);
  EXPECT_TRUE(button->interactable);
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_TRUE(engine.FindPath("GuidePanel/TrainingPlayBtn/Text")->activeSelf());
}

TEST_F(PlayHandler, CameraChangeTurnsTheCurrentLevelsMarkers) {
  store->SetInt("current_training_level", 2);
  TrainingModePlayHandler& handler = Setup(3);
  // Looked up below the kept root; the markers of the other levels went with their roots during
  // the setup.
  GameObject* marker = roots[1]->FindPath("Final/Marker");
  handler.OnCameraChange(90.0F);
  EXPECT_LT(DegreesFrom(marker->local().rotation, {90.0F, 0.0F, 0.0F}), 0.01F);
  handler.OnCameraChange(0.0F);
  EXPECT_LT(DegreesFrom(marker->local().rotation, {0.0F, 0.0F, 0.0F}), 0.01F);
}

TEST_F(PlayHandler, SetCurrentLevelStoresUnderTheModesKey) {
  struct Case {
    bool parking;
    const char* key;
  };
  for (const Case& c :
       {Case{false, "current_advtraining_level"}, Case{true, "current_parking_level"}}) {
    GameObject& o = engine.CreateObject(c.key);
    // The calls go through the base class, so each mode's own key has to be picked by the object
    // behind the pointer.
    ModePlayHandler* handler = nullptr;
    if (c.parking) {
      handler = &o.AddComponent<ParkingModePlayHandler>();
    } else {
      handler = &o.AddComponent<AdvTrainingModePlayHandler>();
    }
    // These handlers have no levels, yet 6 is stored and read back unchanged: setting a level does
    // not limit it to a range. That happens in the level setup, as the range test above shows.
    handler->SetCurrentLevel(6);
    EXPECT_EQ(store->GetInt(c.key), 6);
    EXPECT_EQ(handler->GetCurrentLevel(), 6);
  }
  // Neither mode may write to the training key, or playing one would move the progress of the
  // other.
  EXPECT_FALSE(store->HasKey("current_training_level"));
}

}  // namespace
}  // namespace bv::test
