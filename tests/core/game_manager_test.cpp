/*
 * Checks that the game manager fills in first-run settings, exists once and outlives scene
 * changes. The fixture registers a start-up scene that carries a manager and a menu scene that
 * does not, so the tests can have it created either by a scene or on demand through Instance().
 * Part of its state is static, which is why it is reset around each test.
 */
#include <memory>

#include <gtest/gtest.h>

#include "core/first_run_values.h"
#include "core/game_manager.h"
#include "platform/engine/clock.h"
#include "platform/settings/in_memory_settings_store.h"

namespace bv {
namespace {

class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static values such as LevelToPlay would otherwise carry over from one test to the next in
    // the same process; TearDown clears them again for whatever runs afterwards.
    GameManager::ResetSharedStateForNewRun();
    store = &engine.SetService<SettingsStore>(std::make_shared<InMemorySettingsStore>());
    engine.RegisterScene("Startup", [](Scene& scene) {
      scene.CreateRoot("GameManager").AddComponent<GameManager>();
    });
    engine.RegisterScene("Menu", [](Scene& scene) { scene.CreateRoot("Menu"); });
  }
  void TearDown() override { GameManager::ResetSharedStateForNewRun(); }
  void Frame() {
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }

  // Declared before the engine, which is built from it and must be destroyed first.
  VirtualClock clock;
  Engine engine{clock};
  SettingsStore* store = nullptr;
};

TEST_F(GameManagerTest, CreationWritesOnlyAbsentFirstRunValues) {
  // Stored before the scene is loaded, because creating the manager is what fills in the defaults.
  // Both values must survive that step.
  store->SetString("TrafficIntensity", "OFF");
  store->SetInt("LevelCompleted", 9);
  ASSERT_TRUE(engine.LoadSceneNow("Startup"));
  ASSERT_NE(GameManager::Existing(), nullptr);
  for (const FirstRunValue& entry : kFirstRunValues) {
    EXPECT_TRUE(store->HasKey(entry.key)) << entry.key;
  }
  EXPECT_EQ(store->GetString("TrafficIntensity"), "OFF");
  EXPECT_EQ(store->GetInt("LevelCompleted"), 9);
  EXPECT_EQ(store->GetInt("NoOfAdsRemainForDriver"), 2);
  EXPECT_EQ(store->GetString("DifficultyLevel"), "Hard");
}

TEST_F(GameManagerTest, ASecondCopyDestroysItselfAtOnceAndTheStateStays) {
  ASSERT_TRUE(engine.LoadSceneNow("Startup"));
  GameManager* first = GameManager::Existing();
  // Values that differ from the defaults, so a copy that took over or reset the state would show.
  first->CurrentMode = "parkingmode";
  GameManager::LevelToPlay = 6;
  GameManager::FromNext = true;

  ASSERT_TRUE(engine.LoadSceneNow("Startup"));  // the start-up scene again, with its copy
  EXPECT_EQ(GameManager::Existing(), first);
  EXPECT_EQ(&GameManager::Instance(engine), first);
  EXPECT_EQ(first->CurrentMode, "parkingmode");
  EXPECT_EQ(GameManager::LevelToPlay, 6);
  EXPECT_TRUE(GameManager::FromNext);
  int copies = 0;
  engine.VisitLiveComponents([&copies](Component& c) {
    copies += c.TypeName() == "GameManager" ? 1 : 0;
    // Returning true keeps the visit going, so all live components are counted.
    return true;
  });
  EXPECT_EQ(copies, 1);
  // The path leads to the first manager's own object, so the copy's object of the same name is not
  // found in its place.
  EXPECT_EQ(engine.FindPath("GameManager"), &first->gameObject());
}

TEST_F(GameManagerTest, InstanceCreatesOneThatSurvivesSceneLoads) {
  ASSERT_TRUE(engine.LoadSceneNow("Menu"));
  GameManager& made = GameManager::Instance(engine);
  EXPECT_EQ(made.gameObject().name(), "GameManager");
  EXPECT_EQ(made.CurrentMode, "None");
  EXPECT_EQ(store->GetString("Sound"), "On") << "creation step ran at once";
  // The load is requested here and checked after the next frame, unlike LoadSceneNow, which the
  // other tests rely on at once.
  engine.LoadScene("Menu");
  Frame();
  EXPECT_EQ(GameManager::Existing(), &made);
  EXPECT_EQ(&GameManager::Instance(engine), &made);
}

}  // namespace
}  // namespace bv
