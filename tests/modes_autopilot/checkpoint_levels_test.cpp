// Every level of the three checkpoint modes driven by an autopilot through the player's
// controls of the game binary: the guide panel's play button, the engine button, the
// forward and reverse buttons, pedals and steering. It must finish each level within the
// level's own countdown; parking levels are judged by the game as a player is.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenes/checkpoint_levels.h"
#include "scenes/training_vehicle.h"
#include "tests/modes_autopilot/articulated_pilot.h"
#include "tests/modes_autopilot/checkpoint_course.h"
#include "tests/modes_autopilot/course_runner.h"
#include "tests/modes_autopilot/truck_geometry.h"
#include "tests/route/route_level.h"
#include "tests/route_autopilot/autopilot.h"
#include "tests/route_autopilot/driver_pose.h"

namespace bv::test {
namespace {

using nlohmann::json;

const std::string kContent = std::string(BRIMVALE_SOURCE_DIR) + "/content";

struct Mode {
  const char* name;
  const char* levelKey;
  const char* playButton;
};

constexpr Mode kModes[] = {
    {"trainingmode", "current_training_level", "**/TrainingPlayBtn"},
    {"advtrainingmode", "current_advtraining_level", "**/AdvTrainingPlayBtn"},
    {"parkingmode", "current_parking_level", "**/ParkingPlayBtn"},
};

struct LevelCase {
  int mode = 0;
  int level = 1;
};

const CheckpointLevels* Levels() {
  static const std::optional<CheckpointLevels> levels = [] {
    std::string error;
    std::optional<CheckpointLevels> l = LoadCheckpointLevels(kContent, error);
    if (!l) {
      std::cerr << "checkpoint levels: " << error << "\n";
    }
    return l;
  }();
  return levels ? &*levels : nullptr;
}

std::vector<LevelCase> CasesOf(int mode) {
  std::vector<LevelCase> cases;
  const CheckpointLevels* levels = Levels();
  const std::vector<CheckpointLevel>* list =
      levels != nullptr ? levels->ForMode(kModes[mode].name) : nullptr;
  // With no content the suite still gets one case, which fails on the loading.
  const std::size_t n = list != nullptr ? list->size() : 1U;
  for (std::size_t i = 0; i < n; ++i) {
    cases.push_back({mode, static_cast<int>(i) + 1});
  }
  return cases;
}

/// A trailer variant of the training truck: the driver paths of its bodies, tractor first,
/// and where their pivots lie, measured on the truck's own template.
struct Rig {
  std::vector<std::string> trailerPaths;
  ArticulatedGeometry geometry;
};

Rig MeasureRig(const std::string& trailer) {
  namespace names = training_vehicle;
  VirtualClock clock;
  Engine engine{clock};
  InstallVehicles(engine);
  RegisterTrainingVehicleResource(engine);
  engine.RegisterScene("Measure", [](Scene&) {});
  Rig rig;
  if (!engine.LoadSceneNow("Measure")) {
    return rig;
  }
  GameObject* truck = engine.Instantiate(names::kResource);
  if (truck == nullptr) {
    return rig;
  }
  std::vector<const GameObject*> bodies;
  const std::string root = std::string("**/") + names::kResource + "/";
  if (trailer == names::kDoubleSemiTrailer) {
    GameObject* d = truck->FindChild(names::kDoubleSemiTrailer);
    for (const char* part : {names::kLeadTrailer, names::kRearTrailer}) {
      bodies.push_back(d != nullptr ? d->FindChild(part) : nullptr);
      rig.trailerPaths.push_back(root + names::kDoubleSemiTrailer + "/" + part);
    }
  } else if (trailer != "None") {
    bodies.push_back(truck->FindChild(trailer));
    rig.trailerPaths.push_back(root + trailer);
  }
  for (const GameObject* b : bodies) {
    if (b == nullptr) {
      return Rig{};
    }
  }
  rig.geometry = MeasureGeometry(*truck, bodies);
  return rig;
}

/// The game with a checkpoint level loaded as the mode menu loads it.
class CheckpointLevelGame : public GameDriver {
 public:
  CheckpointLevelGame(const std::filesystem::path& dataDir, const Mode& mode, int level)
      : GameDriver(dataDir, {}) {
    Step(2);
    SetSetting(mode.levelKey, level);
    Send({{"cmd", "game.set"}, {"field", "CurrentMode"}, {"value", mode.name}});
    Send({{"cmd", "load"}, {"scene", "Play"}});
    Step(2);
  }
};

std::string Where(glm::vec2 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(p.x),
                static_cast<double>(p.y));
  return text;
}

/// The truck in the game binary, driven through the player's controls.
class DriverTruck : public TruckIo {
 public:
  DriverTruck(GameDriver& game, const Rig& tractor, const Rig& level)
      : game_(game), rigs_{&tractor, &level} {}

  std::vector<TruckPose> Poses(int rig) override {
    std::vector<TruckPose> poses{PoseOf(game_.Vehicle())};
    for (const std::string& path : rigs_[rig]->trailerPaths) {
      const json o = game_.Object(path);
      if (!o.value("activeInHierarchy", false)) {
        break;
      }
      poses.push_back(ObjectPose(o));
    }
    return poses;
  }
  int Direction() override { return game_.Vehicle().value("direction", 1); }
  bool PressDirection(int direction) override {
    return game_.Click(direction < 0 ? "**/ReverseBtn" : "**/ForwardBtn");
  }
  void Controls(const DriveControls& c) override {
    game_.Send({{"cmd", "input"},
                {"throttle", c.throttle},
                {"brake", c.brake},
                {"steer", c.steer},
                {"handbrake", c.handbrake}});
  }
  double Step(int frames) override { return game_.Step(frames)["gameTime"].get<double>(); }
  bool TrailerPicked() override {
    return !rigs_[1]->trailerPaths.empty() && game_.Shown(rigs_[1]->trailerPaths[0]);
  }
  std::string Verdict() override {
    if (!game_.AdShowing().empty()) {
      game_.Send({{"cmd", "ads.close"}});  // the completion's or the failure's interstitial
    }
    if (game_.State()["gameManager"]["IsGameOverCalled"].get<bool>()) {
      return "the run failed";
    }
    return game_.Shown("**/LevelCompletePanel") ? "completed" : "";
  }

 private:
  GameDriver& game_;
  const Rig* rigs_[2];
};

class AutopilotCheckpointLevel : public RouteTest,
                                 public ::testing::WithParamInterface<LevelCase> {};

// The autopilot plans the level's course from the content (pickup, gates, final bay; a
// target behind the truck is reversed to), drives forward legs by pure pursuit on the
// tractor and reversing legs by steering the rearmost trailer, and waits in the final bay
// for the game's verdict.
TEST_P(AutopilotCheckpointLevel, FinishesTheLevelWithinItsCountdown) {
  const Mode& mode = kModes[GetParam().mode];
  const int number = GetParam().level;
  const CheckpointLevels* levels = Levels();
  ASSERT_NE(levels, nullptr) << "content/checkpoint_levels.json does not load";
  const std::vector<CheckpointLevel>& list = *levels->ForMode(mode.name);
  const CheckpointLevel& level = list.at(static_cast<std::size_t>(number - 1));
  SCOPED_TRACE(std::string(mode.name) + " level " + std::to_string(number) + " \"" + level.title +
               "\"");

  const Rig tractorOnly = MeasureRig("None");
  const Rig levelRig = MeasureRig(level.trailer);
  ASSERT_FALSE(tractorOnly.geometry.units.empty()) << "the training truck cannot be measured";
  ASSERT_EQ(levelRig.geometry.units.size(), levelRig.trailerPaths.size() + 1)
      << "the training truck has no " << level.trailer;
  const std::vector<CourseLeg> legs = PlanCourse(level, tractorOnly.geometry.units[0].coupling);

  CheckpointLevelGame game(dataDir, mode, number);
  ASSERT_TRUE(game.Vehicle()["exists"]) << "no truck in the level";
  const TruckPose atStart = PoseOf(game.Vehicle());
  ASSERT_LT(glm::length(atStart.position - level.start.position), 1.5F)
      << "the truck starts at " << Where(atStart.position) << ", the level's start is "
      << Where(level.start.position);
  ASSERT_LT(std::abs(AngleDifference(atStart.yawDegrees, level.start.heading)), 3.0F)
      << "the truck starts facing " << atStart.yawDegrees << ", the level's start faces "
      << level.start.heading;
  ASSERT_TRUE(game.Until(mode.playButton, "interactable", true, 5.0).value("ok", false))
      << "the guide panel's play button never became pressable";
  ASSERT_TRUE(game.Click(mode.playButton));
  game.Step(2);
  game.StartEngine();
  game.Step(2);
  ASSERT_TRUE(game.Vehicle()["engineRunning"]) << "the engine button starts the engine";

  DriverTruck truck(game, tractorOnly, levelRig);
  CourseResult run = DriveCourse(truck, legs, CourseRigs{tractorOnly.geometry, levelRig.geometry},
                                 !level.pickup.has_value(), level.time);
  // Standing in the bay at the end of the course: the game's verdict comes within seconds
  // (the completion waits for its interstitial).
  for (int i = 0; i < 100 && run.verdict.empty(); ++i) {
    truck.Step(6);
    run.seconds += 0.1;
    run.verdict = truck.Verdict();
  }
  const TruckPose end = PoseOf(game.Vehicle());
  // Which checkpoints still wait to be passed (shown) tells where the chain stopped.
  std::string waiting;
  for (const char* tag : {"checkpoint", "checkpointfinal"}) {
    const json tagged = game.Send({{"cmd", "tagged"}, {"tag", tag}});
    for (const json& path : tagged.value("paths", json::array())) {
      if (game.Shown(path.get<std::string>())) {
        waiting += " " + path.get<std::string>();
      }
    }
  }
  std::cout << "[modes autopilot] " << mode.name << " " << number << " \"" << level.title
            << "\": " << (run.verdict.empty() ? "no verdict at the end of the course" : run.verdict)
            << " after " << run.seconds << " s (limit " << level.time << " s), " << run.pulls
            << " pulls;" << run.log << "; tractor at " << Where(end.position) << " heading "
            << end.yawDegrees << ", final bay " << Where(level.final.box.pose.position)
            << " heading " << level.final.box.pose.heading
            << "; shown:" << (waiting.empty() ? " none" : waiting) << "\n";
  EXPECT_EQ(run.verdict.substr(0, 9), "completed") << run.verdict;
  EXPECT_LE(run.seconds, level.time);
}

std::string CaseName(const ::testing::TestParamInfo<LevelCase>& param) {
  return "Level" + std::to_string(param.param.level);
}

INSTANTIATE_TEST_SUITE_P(Training, AutopilotCheckpointLevel, ::testing::ValuesIn(CasesOf(0)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(AdvTraining, AutopilotCheckpointLevel, ::testing::ValuesIn(CasesOf(1)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Parking, AutopilotCheckpointLevel, ::testing::ValuesIn(CasesOf(2)),
                         CaseName);

}  // namespace
}  // namespace bv::test
