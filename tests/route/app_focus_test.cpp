/*
 * Runs the real game inside the test process on a virtual clock and drives it through engine
 * broadcasts, input state and named operations on components. Tests change something, run a number
 * of frames, then look at which panels are shown, what the texts say and how fast time runs. The
 * checkpoint mode tests reload the Play scene with a fake level handler, so that level times and
 * numbers are under their control. Those need a strict order: resources and mode before the load,
 * the fake before the first frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/checkpoint_mode.h"
#include "core/game_manager.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/input_state.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_registry.h"
#include "route/play_ui.h"
#include "scenes/game_runtime.h"
#include "tests/scenario/driver_process.h"

namespace bv {
namespace {

/// Route level 1 of the whole game in-process, for what the driver cannot send (window
/// focus, the application going to the background, the accelerometer).
class LevelInProcess : public ::testing::Test {
 protected:
  // The input state is installed before Start, so the game runs with the object the test holds and
  // sees changes to it directly. The three frames let the level settle before a test acts.
  void SetUp() override {
    dataDir = test::FreshDataDir("route-inprocess");
    GameOptions options;
    options.dataDir = dataDir;
    options.contentDir = std::filesystem::path(BRIMVALE_SOURCE_DIR) / "content";
    options.virtualClock = true;
    options.routeLevel = 1;
    runtime = GameRuntime::Create(options);
    input = std::make_shared<InputState>();
    engine().SetService<InputState>(input);
    ASSERT_TRUE(runtime->Start());
    Frames(3);
  }
  void TearDown() override {
    // The runtime is destroyed before its data directory is deleted, so nothing is still using the
    // files.
    runtime.reset();
    std::filesystem::remove_all(dataDir);
  }
  Engine& engine() { return runtime->engine(); }
  // The clock moves before each frame, so that frame already sees its 1/60 s step. Sixty frames
  // are one second of game time, however long they take to run.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      runtime->virtualClock()->Advance(1.0 / 60.0);
      engine().RunFrame();
    }
  }
  // False both for a missing object and for one hidden by itself or by a parent. Tests that need
  // an object to be absent compare FindPath with nullptr instead.
  bool Shown(const char* path) {
    const GameObject* o = engine().FindPath(path);
    return o != nullptr && o->activeInHierarchy();
  }

  std::filesystem::path dataDir;
  std::unique_ptr<GameRuntime> runtime;
  std::shared_ptr<InputState> input;
};

// Both ways of losing the player must lead to the same pause. The loss opens the panel within one
// frame, and 30 frames after the return it is still open. Each case ends resumed at normal speed,
// so the next one again starts from driving.
TEST_F(LevelInProcess, LosingFocusOrGoingToTheBackgroundWhileDrivingOpensThePause) {
  struct Case {
    const char* what;
    void (*lose)(Engine&);
    void (*regain)(Engine&);
  };
  const Case cases[] = {
      {"focus", [](Engine& e) { e.BroadcastApplicationFocus(false); },
       [](Engine& e) { e.BroadcastApplicationFocus(true); }},
      {"background", [](Engine& e) { e.BroadcastApplicationPause(true); },
       [](Engine& e) { e.BroadcastApplicationPause(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.lose(engine());
    Frames(1);
    EXPECT_TRUE(Shown("**/PausePanel"));
    EXPECT_FALSE(Shown("**/PlayPanel"));
    // A pause slows time to a ten-thousandth instead of stopping it, so the scale is never
    // compared with 0.
    EXPECT_DOUBLE_EQ(engine().timeScale(), 1e-4);
    c.regain(engine());
    Frames(30);
    EXPECT_TRUE(Shown("**/PausePanel")) << "resuming is the player's choice";
    c.lose(engine());  // already paused: nothing more happens
    // One resume is enough after two losses, which shows that pauses do not stack.
    engine().operations().Call(*engine().FindFirstActive("PlayUI"), "OnResume", {});
    Frames(1);
    EXPECT_TRUE(Shown("**/PlayPanel"));
    EXPECT_DOUBLE_EQ(engine().timeScale(), 1.0);
  }
}

// Steering is the current tilt minus a neutral taken when tilt is chosen and again on resume. With
// neutral 0.3, a tilt of 0.5 steers 0.2; after resuming at -0.1, a tilt of -0.4 steers -0.3.
// PlayerInput reflects a new tilt at once, so no frames are run in between.
TEST_F(LevelInProcess, TiltSteersFromHowTheDeviceWasHeldWhenDrivingStartedOrResumed) {
  VehicleRegistry* registry = engine().GetService<VehicleRegistry>();
  ASSERT_NE(registry, nullptr);
  // Marks the tilt value as coming from a sensor; the test then plays the sensor by writing tilt
  // itself.
  input->tiltFromSensor = true;
  input->tilt = 0.3F;
  Component* controls = engine().FindFirstActive("VehicleControlHandler");
  ASSERT_NE(controls, nullptr);
  // Choosing tilt, as on the pause panel, takes the neutral from the device now.
  ASSERT_TRUE(engine().operations().Call(*controls, "SetVehicleControl", std::string("Tilt")));
  EXPECT_NEAR(registry->PlayerInput().steer, 0.0F, 1e-4F);
  input->tilt = 0.5F;
  EXPECT_NEAR(registry->PlayerInput().steer, 0.2F, 1e-4F);

  // Paused and resumed with the phone held flatter: that becomes straight ahead.
  Component* ui = engine().FindFirstActive("PlayUI");
  ASSERT_TRUE(engine().operations().Call(*ui, "OnPause", {}));
  input->tilt = -0.1F;
  ASSERT_TRUE(engine().operations().Call(*ui, "OnResume", {}));
  EXPECT_NEAR(registry->PlayerInput().steer, 0.0F, 1e-4F);
  input->tilt = -0.4F;
  EXPECT_NEAR(registry->PlayerInput().steer, -0.3F, 1e-4F);
}

/// A checkpoint mode's level handler as the modes will bring one: a level of `seconds`.
class FakeLevelHandler final : public Component, public CheckpointLevelHandler {
  BV_COMPONENT(FakeLevelHandler)

 public:
  void SetupLevel() override { ++setups; }
  std::int32_t GetCurrentLevelTime() const override { return seconds; }
  std::int32_t CurrentLevel() const override { return level; }
  std::int32_t NumberOfLevels() const override { return levels; }
  void OnCameraChange(float angle) override { lastAngle = angle; }

  // Counts the calls, so a test can tell one setup from none or several.
  int setups = 0;
  std::int32_t seconds = 12;
  // Equal to the number of levels by default, which makes this the mode's last level; a test
  // lowers it to get a level with others after it.
  std::int32_t level = 3;
  std::int32_t levels = 3;
  // Starts at a value the test does not expect, so that a reported angle of 0 proves the call
  // arrived.
  float lastAngle = -1.0F;
};

/// Puts a fake in place of the mode's own level handler: the level controller's handler
/// field points at a new object that carries only the fake.
FakeLevelHandler& FakeHandlerFor(Engine& engine, ObjectRef PlayUI::*field) {
  // Call this after the Play scene is loaded, because PlayUI must exist, and before the next
  // frame, in which the level is set up through the handler. The member pointer picks the mode's
  // field, so one helper serves both modes. The scene owns the returned component.
  GameObject& object = engine.CreateObject("FakeLevelHandler");
  object.SetActive(false);
  auto& fake = object.AddComponent<FakeLevelHandler>();
  engine.FindFirstActive<PlayUI>()->*field = object;
  return fake;
}

// Follows one training level from its guide panel through countdown, pause and camera change to
// completion. The environment and vehicle are registered as empty resources, which is enough for
// the mode to start.
TEST_F(LevelInProcess, CheckpointModesOnlyNeedTheirHandlersAndResources) {
  engine().RegisterResource("TrainingEnv", [](GameObject&) {});
  engine().RegisterResource("TrainingVehicle", [](GameObject&) {});
  // The mode is chosen before loading, since the Play scene takes its panels and handler from it.
  GameManager::Instance(engine()).CurrentMode = "trainingmode";
  ASSERT_TRUE(engine().LoadSceneNow("Play"));
  auto& handler = FakeHandlerFor(engine(), &PlayUI::_trainingModePlayHandler);
  Frames(1);

  EXPECT_EQ(handler.setups, 1);
  EXPECT_TRUE(Shown("**/trainingModeGuidePanel"));
  // The other mode's objects must not exist at all, which is stricter than being hidden.
  EXPECT_EQ(engine().FindPath("**/parkingModeGuidePanel"), nullptr);
  EXPECT_EQ(engine().FindPath("_parkingModePlayHandler"), nullptr);
  EXPECT_TRUE(Shown("**/TimerHolder"));
  EXPECT_TRUE(Shown("**/ModeInstructions"));
  EXPECT_FALSE(Shown("**/PlayPanel"));
  EXPECT_EQ(engine().FindPath("FinalPoints"), nullptr) << "the route world is not used";

  Component* ui = engine().FindFirstActive("PlayUI");
  ASSERT_TRUE(
      engine().operations().Call(*ui, "StartPlayingLevel", std::string("starttraininglevel")));
  Frames(1);
  EXPECT_TRUE(Shown("**/PlayPanel"));
  EXPECT_FALSE(Shown("**/trainingModeGuidePanel"));
  EXPECT_FALSE(Shown("**/WatchAdToSkipLevelOfTrainingModes")) << "the last level has no skip";
  auto text = [this](const char* path) {
    return engine().FindPath(path)->GetComponent<Text>()->text;
  };
  // The countdown starts at 12. With the frame run just after the start, 122 frames make about
  // 2.03 s, enough for two ticks and well short of a third.
  Frames(121);  // two seconds
  EXPECT_EQ(text("**/SecondsText"), "10");
  EXPECT_EQ(text("**/MinText"), "00");
  EXPECT_TRUE(engine().FindPath("**/TicTocSfx")->GetComponent<AudioSource>()->isPlaying());

  // A pause keeps the seconds left.
  ASSERT_TRUE(engine().operations().Call(*ui, "OnPause", {}));
  // Ten seconds pass on the clock here, but at the paused time scale they amount to about a
  // thousandth of a second of game time.
  for (int i = 0; i < 10; ++i) {
    runtime->virtualClock()->Advance(1.0);
    engine().RunFrame();
  }
  ASSERT_TRUE(engine().operations().Call(*ui, "OnResume", {}));
  // 59 frames are 0.98 s, just short of a tick. The two after them bring the total to 61, clearly
  // past one second, so the result does not hang on rounding at exactly 60.
  Frames(59);
  EXPECT_EQ(text("**/SecondsText"), "10") << "a resumed countdown first waits a full second";
  Frames(2);
  EXPECT_EQ(text("**/SecondsText"), "09");

  // The camera change reaches the markers of the mode.
  ASSERT_TRUE(engine().operations().Call(*ui, "OnCameraViewChanged", {}));
  EXPECT_FLOAT_EQ(handler.lastAngle, 0.0F);

  // Completing the mode's last level hides Next and raises nothing.
  SettingsStore* store = engine().GetService<SettingsStore>();
  // Progress already equals both the current level and the number of levels, so completing the
  // level again must leave it at 3.
  store->SetInt("training_levels_completed", 3);
  ASSERT_TRUE(engine().operations().Call(*ui, "OnLevelComplete", {}));
  auto* network = engine().GetService<SimulatedAdNetwork>();
  // The panel may come only after an advertisement, so any that is showing gets closed for the
  // sequence to go on. The limit of 400 frames, about 6.7 s, keeps a panel that never appears from
  // hanging the test.
  for (int i = 0; i < 400 && !Shown("**/LevelCompletePanel"); ++i) {
    Frames(1);
    if (network != nullptr && network->showing()) {
      network->CloseShowing();  // the interstitial after a completion
    }
  }
  EXPECT_TRUE(Shown("**/LevelCompletePanel"));
  EXPECT_FALSE(Shown("**/NextLevelButton"));
  EXPECT_EQ(store->GetInt("training_levels_completed"), 3);
  EXPECT_EQ(text("**/SecondsText"), "09") << "the countdown stopped with the completion";
}

// Uses the parking mode with a two-second level, the first of three, and lets the time run out
// without finishing. The run must end through the countdown's own path, leaving the static
// IsGameOverCalled flag unset.
TEST_F(LevelInProcess, TheCountdownRunningOutFailsTheRunWithoutTheTrucksGuard) {
  engine().RegisterResource("TrainingEnv", [](GameObject&) {});
  engine().RegisterResource("TrainingVehicle", [](GameObject&) {});
  GameManager::Instance(engine()).CurrentMode = "parkingmode";
  ASSERT_TRUE(engine().LoadSceneNow("Play"));
  auto& handler = FakeHandlerFor(engine(), &PlayUI::_parkingModePlayHandler);
  // Set before the first frame and the start of play, so the countdown begins from 2 instead of
  // the fake's default 12.
  handler.seconds = 2;
  handler.level = 1;
  Frames(1);
  Component* ui = engine().FindFirstActive("PlayUI");
  ASSERT_TRUE(
      engine().operations().Call(*ui, "StartPlayingLevel", std::string("startparkinglevel")));
  EXPECT_TRUE(Shown("**/WatchAdToSkipLevelOfTrainingModes")) << "not the mode's last level";
  // 125 frames are about 2.08 s, just past the end of the countdown.
  Frames(125);
  EXPECT_FALSE(Shown("**/PlayPanel"));
  EXPECT_FALSE(GameManager::IsGameOverCalled) << "the countdown does not use the guard";
  EXPECT_TRUE(engine().FindPath("**/GameOverSfx")->GetComponent<AudioSource>()->isPlaying());
  // What follows a failure can be the skip offer, the game-over panel or an advertisement in front
  // of them, so any of the three is accepted.
  EXPECT_TRUE(Shown("**/SkipChallegnePopUp") || Shown("**/GameOverPanel") ||
              engine().GetService<SimulatedAdNetwork>()->showing().has_value());
}

}  // namespace
}  // namespace bv
