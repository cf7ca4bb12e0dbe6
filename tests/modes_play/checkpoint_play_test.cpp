// The checkpoint levels' play scene through the game binary and its driver: what the truck
// carries and how the camera sits for each mode and level, which way it starts, the end of a
// level, and the reversing aids with their switches.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "tests/route/route_level.h"

namespace bv::test {
namespace {

using nlohmann::json;

/// A checkpoint level started as its mode menu starts it: the level stored under the mode's
/// key, the mode in the game state, then "Play".
class CheckpointLevelRun : public GameDriver {
 public:
  CheckpointLevelRun(const std::filesystem::path& dataDir, std::string mode, int level,
                     std::vector<std::string> args = {})
      : GameDriver(dataDir, std::move(args)), mode_(std::move(mode)), level_(level) {
    Step(2);
    SetSetting(CurrentKey(), level);
    Send({{"cmd", "game.set"}, {"field", "CurrentMode"}, {"value", mode_}});
    Send({{"cmd", "load"}, {"scene", "Play"}});
    Step(3);
  }
  std::string CurrentKey() const {
    return mode_ == "trainingmode"  ? "current_training_level"
           : mode_ == "parkingmode" ? "current_parking_level"
                                    : "current_advtraining_level";
  }
  std::string PlayButton() const {
    return mode_ == "trainingmode"  ? "**/TrainingPlayBtn"
           : mode_ == "parkingmode" ? "**/ParkingPlayBtn"
                                    : "**/AdvTrainingPlayBtn";
  }
  std::string Root() const { return "**/Level " + std::to_string(level_); }
  /// Waits out the start panel, presses its play button and starts the engine.
  void Begin() {
    Advance(2.1);
    ASSERT_TRUE(Click(PlayButton()));
    Step(2);
    StartEngine();
    Step(2);
  }
  /// Puts the truck on each gate in turn and then in the final bay, at rest.
  void DriveTheChain() {
    for (int k = 1; Exists(Root() + "/Checkpoint " + std::to_string(k)); ++k) {
      ASSERT_TRUE(Teleport(Root() + "/Checkpoint " + std::to_string(k)));
      Step(4);
    }
    ASSERT_TRUE(Teleport(Root() + "/FinalCheckpoint"));
    Step(4);
  }
  int Failures() {
    int n = 0;
    for (const std::string& e : Events()) {
      n += e.find("most_failed_level") != std::string::npos ? 1 : 0;
    }
    return n;
  }

 private:
  std::string mode_;
  int level_;
};

/// The countdown the content gives a level (seconds).
int LevelTime(const std::string& mode, int level) {
  static const json levels = json::parse(
      std::ifstream(std::filesystem::path(BRIMVALE_SOURCE_DIR) / "content/checkpoint_levels.json"));
  return levels["modes"][mode][static_cast<std::size_t>(level - 1)]["time"].get<int>();
}

class CheckpointPlay : public RouteTest {};

// What the truck pulls, where the camera sits and which way the gearbox points, per mode and
// level; the skip offer is gone on a mode's last level; no route world is built.
TEST_F(CheckpointPlay, TrailersCameraAndStartingDirectionByModeAndLevel) {
  enum class T { Gone, Hidden, Shown };
  struct Case {
    const char* mode;
    int level;
    T semi1;
    T semi2;
    T twin;
    float distance;
    float height;
    int direction;
    bool skip;
  };
  constexpr float kOwn = 14.0F;  // the bare tractor's camera
  constexpr float kOwnH = 4.5F;
  const Case cases[] = {
      {"trainingmode", 1, T::Gone, T::Gone, T::Gone, kOwn, kOwnH, 1, true},
      {"trainingmode", 3, T::Hidden, T::Gone, T::Gone, kOwn, kOwnH, 1, true},
      {"trainingmode", 5, T::Gone, T::Hidden, T::Gone, kOwn, kOwnH, 1, true},
      {"trainingmode", 7, T::Gone, T::Hidden, T::Gone, kOwn, kOwnH, 1, false},
      {"parkingmode", 2, T::Shown, T::Hidden, T::Gone, 32.0F, 6.0F, 1, true},
      {"parkingmode", 3, T::Gone, T::Hidden, T::Shown, 45.0F, 6.0F, 1, true},
      {"parkingmode", 4, T::Gone, T::Hidden, T::Gone, kOwn, kOwnH, 1, true},
      {"advtrainingmode", 1, T::Shown, T::Gone, T::Gone, 32.0F, 6.0F, -1, true},
      {"advtrainingmode", 2, T::Shown, T::Gone, T::Gone, 32.0F, 6.0F, 1, true},
      {"advtrainingmode", 3, T::Shown, T::Gone, T::Gone, 32.0F, 6.0F, 1, true},
      {"advtrainingmode", 4, T::Shown, T::Gone, T::Gone, 32.0F, 6.0F, -1, true},
      {"advtrainingmode", 5, T::Shown, T::Gone, T::Gone, 32.0F, 6.0F, -1, true},
      {"advtrainingmode", 6, T::Shown, T::Gone, T::Gone, 32.0F, 6.0F, -1, true},
      {"advtrainingmode", 7, T::Shown, T::Gone, T::Gone, 32.0F, 6.0F, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " level " + std::to_string(c.level));
    CheckpointLevelRun run(dataDir, c.mode, c.level);
    // The start panel names the level and its countdown.
    EXPECT_EQ(run.Text("**/LevelText"), "LEVEL 0" + std::to_string(c.level));
    const int seconds = LevelTime(c.mode, c.level);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d", seconds / 60, seconds % 60);
    EXPECT_EQ(run.Text("**/TimeText"), time);
    run.Begin();
    const std::pair<const char*, T> trailers[] = {
        {"SemiTrailer1", c.semi1}, {"SemiTrailer2", c.semi2}, {"DoubleSemiTrailer", c.twin}};
    for (const auto& [name, expected] : trailers) {
      const json o = run.Object(std::string("TrainingVehicle/") + name);
      const T seen = !o.value("exists", false)             ? T::Gone
                     : o.value("activeInHierarchy", false) ? T::Shown
                                                           : T::Hidden;
      EXPECT_EQ(static_cast<int>(seen), static_cast<int>(expected)) << name;
    }
    const json v = run.Vehicle();
    ASSERT_TRUE(v.value("exists", false));
    const json camera = v.value("camera", json::object());
    EXPECT_FLOAT_EQ(camera.value("distance", -1.0F), c.distance);
    EXPECT_FLOAT_EQ(camera.value("height", -1.0F), c.height);
    EXPECT_EQ(v.value("direction", 0), c.direction);
    EXPECT_EQ(run.Shown("**/WatchAdToSkipLevelOfTrainingModes"), c.skip);
    EXPECT_FALSE(run.Exists("FinalPoints")) << "no route world in a checkpoint level";
    EXPECT_FALSE(run.Exists("CountryTraffic"));
  }
}

// Stopping in the bay with the chain done: the truck freezes, the camera goes to the wheel
// view, the confetti flies, the completion panel follows, and Next opens the next level.
TEST_F(CheckpointPlay, CompletionFreezesTheTruckAndNextOpensTheNextLevel) {
  CheckpointLevelRun run(dataDir, "trainingmode", 1, NoSkipOffer());
  run.Begin();
  // The pause panel of a checkpoint level has no cargo difficulty to offer.
  ASSERT_TRUE(run.Click("**/PauseBtn"));
  run.Step(2);
  EXPECT_TRUE(run.Shown("**/PausePanel"));
  EXPECT_FALSE(run.Shown("**/PausePanel/Card/EasyBtn"));
  EXPECT_TRUE(run.Shown("**/PausePanel/Card/ArrowsBtn"));
  ASSERT_TRUE(run.Click("**/ResumeBtn"));
  run.Step(2);
  run.DriveTheChain();
  const json v = run.Vehicle();
  ASSERT_TRUE(v.value("exists", false));
  EXPECT_TRUE(v.value("kinematic", false));
  EXPECT_FALSE(v.value("engineRunning", true));
  EXPECT_EQ(v.value("camera", json::object()).value("mode", ""), "WheelView");
  EXPECT_TRUE(run.Shown("TrainingVehicle/LevelCompleteParticles"));
  EXPECT_FALSE(run.Shown("ReversingAids/TractorLeft"));
  run.CloseAdWithin(5.0);
  ASSERT_TRUE(run.UntilShown("**/LevelCompletePanel", 10.0));
  EXPECT_EQ(run.Failures(), 0);
  ASSERT_TRUE(run.Click("**/NextLevelButton"));
  run.Step(3);
  EXPECT_EQ(run.IntSetting("current_training_level"), 2);
  EXPECT_TRUE(run.Exists("**/Level 2"));
  EXPECT_FALSE(run.Exists("**/Level 1"));
}

// Stopping in the bay without the trailer the level asks for fails the run, once: staying
// there, coming back and the countdown running out add nothing.
TEST_F(CheckpointPlay, StoppingWithoutTheTrailerFailsOnce) {
  CheckpointLevelRun run(dataDir, "trainingmode", 3, NoSkipOffer());
  run.Begin();
  run.DriveTheChain();
  EXPECT_TRUE(run.Vehicle().value("kinematic", false));
  EXPECT_FALSE(run.Shown("TrainingVehicle/LevelCompleteParticles"));
  run.CloseAdWithin(5.0);
  ASSERT_TRUE(run.UntilShown("**/GameOverPanel", 10.0));
  ASSERT_TRUE(run.Teleport(run.Root() + "/FinalCheckpoint"));
  run.Advance(3.0);
  EXPECT_EQ(run.Failures(), 1);
  EXPECT_FALSE(run.Shown("**/LevelCompletePanel"));
}

// Backing under the parked trailer of a training level hitches the truck's own trailer where
// the parked one stood, widens the camera, and with it the level completes in the bay.
TEST_F(CheckpointPlay, PickupHitchesTheTrailerWhereItStoodAndTheLevelCompletesWithIt) {
  CheckpointLevelRun run(dataDir, "trainingmode", 3, NoSkipOffer());
  run.Begin();
  const std::string pickup = run.Root() + "/TrailerPickup";
  const json parked = run.Object(pickup);
  ASSERT_TRUE(parked.value("exists", false));
  const float heading = glm::radians(parked["rotation"][1].get<float>());
  const glm::vec2 kingpin(parked["position"][0].get<float>(), parked["position"][2].get<float>());
  // In front of the trailer's nose, facing its way, then reverse slowly.
  const glm::vec2 forward(std::sin(heading), std::cos(heading));
  ASSERT_TRUE(run.Teleport(pickup, {forward.x * 6.0F, 0.0F, forward.y * 6.0F}));
  run.Step(2);
  ASSERT_TRUE(run.Click("**/ReverseBtn"));
  run.Send({{"cmd", "input"}, {"throttle", 0.25}});
  ASSERT_TRUE(run.Until("TrainingVehicle/SemiTrailer1", "activeInHierarchy", true, 20.0)
                  .value("ok", false));
  run.Send({{"cmd", "input"}, {"throttle", 0.0}, {"brake", 1.0}});
  run.Step(30);
  EXPECT_FALSE(run.Exists(pickup)) << "the parked trailer is gone";
  const json v = run.Vehicle();
  EXPECT_FLOAT_EQ(v.value("camera", json::object()).value("distance", 0.0F), 32.0F);
  // The hitched trailer lies where the parked one stood: straight, its kingpin near the mark.
  const json trailer = run.Object("TrainingVehicle/SemiTrailer1");
  const float trailerYaw = trailer["rotation"][1].get<float>();
  EXPECT_LT(std::abs(std::remainder(trailerYaw - glm::degrees(heading), 360.0F)), 4.0F);
  // The tractor stands over the mark (its fifth wheel is 0.8 m behind its middle).
  const float tractorFromMark = glm::distance(
      kingpin, glm::vec2(v["position"][0].get<float>(), v["position"][2].get<float>()));
  EXPECT_LT(tractorFromMark, 3.0F);

  run.Send({{"cmd", "input"}, {"brake", 0.0}});
  run.DriveTheChain();
  run.CloseAdWithin(5.0);
  EXPECT_TRUE(run.UntilShown("**/LevelCompletePanel", 10.0));
  EXPECT_EQ(run.Failures(), 0);
}

// The aids show while reversing, each switch of the camera popup hides its own, the choice
// survives a restart, and a route level has neither the aids nor their switches.
TEST_F(CheckpointPlay, ReversingAidsFollowTheirSwitches) {
  {
    CheckpointLevelRun run(dataDir, "parkingmode", 3);
    run.Begin();
    EXPECT_FALSE(run.Shown("ReversingAids/TrailerLeft")) << "driving forward";
    ASSERT_TRUE(run.Click("**/ReverseBtn"));
    run.Step(3);
    EXPECT_TRUE(run.Shown("ReversingAids/TractorLeft"));
    EXPECT_TRUE(run.Shown("ReversingAids/TrailerLeft"));
    EXPECT_TRUE(run.Shown("**/TrailerAngleHolder"));
    EXPECT_EQ(run.Text("**/TrailerAngleText"), "0\xC2\xB0");

    ASSERT_TRUE(run.Click("**/CameraAdjustmentObj"));
    run.Step(2);
    // The popup grew for the switches and still fits the 720-unit-high screen.
    const json card = run.Object("**/CameraAdjustmentPopup/Card");
    const float top =
        card["anchoredPosition"][1].get<float>() + card["sizeDelta"][1].get<float>() * 0.5F;
    const float bottom =
        card["anchoredPosition"][1].get<float>() - card["sizeDelta"][1].get<float>() * 0.5F;
    EXPECT_LE(top, 360.0F);
    EXPECT_GE(bottom, -360.0F);
    // Its reset brings back the double's camera, not the route trucks' default.
    run.Send({{"cmd", "slider"}, {"path", "**/CameraDistanceSlider"}, {"value", 20.0}});
    EXPECT_FLOAT_EQ(run.Vehicle().value("camera", json::object()).value("distance", 0.0F), 20.0F);
    ASSERT_TRUE(run.Click("**/ResetCameraBtn"));
    run.Step(1);
    EXPECT_FLOAT_EQ(run.Vehicle().value("camera", json::object()).value("distance", 0.0F), 45.0F);
    ASSERT_TRUE(run.Shown("**/GuideLinesToggle/On"));
    ASSERT_TRUE(run.Click("**/GuideLinesToggle"));
    run.Step(2);
    EXPECT_TRUE(run.Shown("**/GuideLinesToggle/Off"));
    EXPECT_FALSE(run.Shown("ReversingAids/TrailerLeft"));
    EXPECT_TRUE(run.Shown("**/TrailerAngleHolder")) << "each switch has its own aid";
    ASSERT_TRUE(run.Click("**/TrailerAngleToggle"));
    run.Step(2);
    EXPECT_FALSE(run.Shown("**/TrailerAngleHolder"));
    EXPECT_EQ(run.StringSetting("ReversingGuideLines"), "No");
    EXPECT_EQ(run.StringSetting("TrailerAngleDisplay"), "No");
    ASSERT_TRUE(run.Click("**/CloseCameraBtn"));

    run.Restart();
    run.Begin();
    ASSERT_TRUE(run.Click("**/ReverseBtn"));
    run.Step(3);
    EXPECT_FALSE(run.Shown("ReversingAids/TractorLeft"));
    EXPECT_FALSE(run.Shown("**/TrailerAngleHolder"));
    // The popup's switches show the stored choice.
    EXPECT_TRUE(run.Object("**/GuideLinesToggle/Off").value("active", false));
    EXPECT_TRUE(run.Object("**/TrailerAngleToggle/Off").value("active", false));
    EXPECT_FALSE(run.Object("**/GuideLinesToggle/On").value("active", true));
  }
  RouteLevel route(dataDir, 1);
  EXPECT_TRUE(route.Object("**/PausePanel/Card/EasyBtn").value("active", false))
      << "a route level keeps its cargo difficulty";
  EXPECT_FALSE(route.Exists("ReversingAids"));
  EXPECT_FALSE(route.Exists("**/GuideLinesToggle"));
  EXPECT_FALSE(route.Exists("**/TrailerAngleHolder"));
}

}  // namespace
}  // namespace bv::test
