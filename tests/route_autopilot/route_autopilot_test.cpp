#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "core/level_data.h"
#include "core/route_catalogue.h"
#include "scenes/route_world_layout.h"
#include "tests/route/route_level.h"
#include "tests/route_autopilot/autopilot.h"
#include "tests/route_autopilot/driver_pose.h"
#include "tests/route_autopilot/truck_front.h"

namespace bv::test {
namespace {

using nlohmann::json;

const std::string kContent = std::string(BRIMVALE_SOURCE_DIR) + "/content";

// One control update every six frames (0.1 s of game time at 60 fps).
constexpr int kFramesPerTick = 6;
// Ticks between looks at the level state and at which traffic is near.
constexpr int kTicksPerCheck = 10;
// Traffic further away than this is only looked at again on the next check (m).
constexpr float kNearTraffic = 150.0F;
// A truck that gains less than this (m) in this much game time (s) is stuck.
constexpr float kStuckMetres = 5.0F;
constexpr double kStuckSeconds = 40.0;

RouteCatalogue Catalogue() {
  return LoadRouteCatalogue(kContent + "/route_levels.json");
}

std::vector<int> CatalogueLevels() {
  std::vector<int> levels;
  const RouteCatalogue catalogue = Catalogue();
  for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
    levels.push_back(static_cast<int>(i) + 1);
  }
  return levels;
}

std::string Where(glm::vec2 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)", static_cast<double>(p.x),
                static_cast<double>(p.y));
  return text;
}

/// The pieces of the level's cargo and how many of them still ride on the truck's deck.
class CargoCheck {
 public:
  CargoCheck(RouteLevel& game, const std::string& cargoName) : game_(game) {
    const std::string item = "**/MyCargoItems/" + cargoName;
    const json children = game.Send({{"cmd", "children"}, {"path", item}});
    for (const json& name : children.value("names", json::array())) {
      pieces_.push_back(item + "/" + name.get<std::string>());
    }
    if (pieces_.empty() && game.Exists(item)) {
      pieces_.push_back(item);  // one machine or tank carried whole
    }
  }

  std::size_t total() const { return pieces_.size(); }

  /// Pieces above the deck and within the truck's outline (yaw only: the truck stands
  /// level in a yard when this is asked).
  std::size_t OnBoard() {
    const json truck = game_.Vehicle();
    const glm::vec2 at = Ground(truck["position"]);
    const float height = truck["position"][1].get<float>();
    const float yaw = truck["yaw"].get<float>() * 0.017453292F;
    const glm::vec2 forward(std::sin(yaw), std::cos(yaw));
    const glm::vec2 right(forward.y, -forward.x);
    std::size_t aboard = 0;
    for (const std::string& piece : pieces_) {
      const json o = game_.Object(piece);
      if (!o.value("exists", false)) {
        continue;
      }
      const glm::vec2 rel = Ground(o["position"]) - at;
      const float up = o["position"][1].get<float>() - height;
      const bool inside = std::abs(glm::dot(rel, right)) < 1.6F &&
                          std::abs(glm::dot(rel, forward)) < 9.0F && up > 0.3F;
      aboard += inside ? 1 : 0;
    }
    return aboard;
  }

 private:
  RouteLevel& game_;
  std::vector<std::string> pieces_;
};

/// Where the traffic is and how it moves, the far part refreshed only on checks.
class TrafficWatch {
 public:
  explicit TrafficWatch(RouteLevel& game) : game_(game) {
    const json tagged = game.Send({{"cmd", "tagged"}, {"tag", "Traffic"}});
    for (const json& path : tagged.value("paths", json::array())) {
      all_.push_back(path.get<std::string>());
    }
  }

  std::size_t count() const { return all_.size(); }

  /// Looks at every vehicle and keeps those near `truck`.
  void Refresh(glm::vec2 truck) {
    near_.clear();
    for (const std::string& path : all_) {
      const std::optional<glm::vec2> p = PositionOf(path);
      if (p && glm::length(*p - truck) < kNearTraffic) {
        near_.push_back(path);
      }
    }
  }

  /// The near vehicles at game time `now` (s); velocities from the last look at each.
  std::vector<TrafficSeen> Near(double now) {
    std::vector<TrafficSeen> out;
    for (const std::string& path : near_) {
      const std::optional<glm::vec2> p = PositionOf(path);
      if (!p) {
        continue;
      }
      TrafficSeen seen{*p, glm::vec2(0.0F), yaw_};
      const auto last = last_.find(path);
      if (last != last_.end() && now - last->second.second > 1e-3 &&
          now - last->second.second < 1.5) {
        seen.velocity = (*p - last->second.first) / static_cast<float>(now - last->second.second);
      }
      last_[path] = {*p, now};
      out.push_back(seen);
    }
    return out;
  }

 private:
  std::optional<glm::vec2> PositionOf(const std::string& path) {
    const json o = game_.Object(path);
    if (!o.value("exists", false) || !o.value("activeInHierarchy", false)) {
      return std::nullopt;
    }
    yaw_ = o["rotation"][1].get<float>();
    return Ground(o["position"]);
  }

  RouteLevel& game_;
  float yaw_ = 0.0F;
  std::vector<std::string> all_;
  std::vector<std::string> near_;
  std::map<std::string, std::pair<glm::vec2, double>> last_;
};

class AutopilotLevel : public RouteTest, public ::testing::WithParamInterface<int> {};

// The traffic the autopilot drives among: BV_AUTOPILOT_TRAFFIC (OFF, LOW, MEDIUM or HIGH).
// The suite drives on empty roads, the quickest run; every level is to complete with each
// setting.
std::string Traffic() {
  const char* traffic = std::getenv("BV_AUTOPILOT_TRAFFIC");
  return traffic != nullptr && *traffic != '\0' ? traffic : "OFF";
}

// The side the traffic keeps to: BV_AUTOPILOT_SIDE (LEFT, the game's first-launch choice, or
// RIGHT). The truck starts in that lane and the autopilot keeps to it.
bool KeepRight() {
  const char* side = std::getenv("BV_AUTOPILOT_SIDE");
  return side != nullptr && std::string(side) == "RIGHT";
}

// The autopilot drives each level as a player must: Hard (loose cargo), traffic, engine
// started with its button, pedals and steering only, and waits out the ad breaks. It keeps
// to the traffic's lane of the guidance road, slows for bends, traffic ahead and the stop,
// and holds still in the stop zone until the level is complete. The limit is the level's
// own time from the catalogue.
TEST_P(AutopilotLevel, DrivesFromItsStartIntoItsStopZoneAndCompletesWithTheCargoAboard) {
  const int level = GetParam();
  const RouteCatalogue catalogue = Catalogue();
  ASSERT_TRUE(catalogue.errors.empty()) << catalogue.errors.front();
  const LevelData& record = catalogue.levels.at(static_cast<std::size_t>(level - 1));
  std::string error;
  const std::optional<RouteWorldLayout> layout = LoadRouteWorldLayout(kContent, error);
  ASSERT_TRUE(layout) << error;
  const std::vector<glm::vec3> road = layout->LevelPath(level);
  ASSERT_GE(road.size(), 2U) << "level " << level << " has no road in the world layout";

  AutopilotLimits limits;
  limits.laneOffset = (KeepRight() ? 1.0F : -1.0F) * layout->LaneOffset();
  std::vector<glm::vec2> junctions;
  for (const std::string& node : layout->FindLevel(level)->route) {
    const RouteNode* n = layout->FindNode(node);
    if (n != nullptr && n->kind == RouteNode::Kind::Junction) {
      junctions.emplace_back(n->position.x, n->position.z);
    }
  }
  const RoadPlan plan(road, junctions, limits);
  const std::string truckName(NameOf(record._ThisLevelTruck));
  const float front = TruckFront(truckName, record.CargoName);
  ASSERT_GT(front, 2.0F) << truckName << " has no solid body ahead of its middle";
  Autopilot pilot(plan, limits, front);
  const double limit = record.LevelTime;
  const bool last = level == static_cast<int>(catalogue.levels.size());

  RouteLevel game(dataDir, level);
  game.SetSetting("DifficultyLevel", "Hard");
  game.SetSetting("TrafficIntensity", Traffic());
  game.SetSetting("TrafficDirection", KeepRight() ? "RIGHT HAND" : "LEFT HAND");
  game.SetSetting("LevelCompleted", level);  // the player has opened this level
  game.Restart();
  ASSERT_TRUE(game.Vehicle()["exists"]);
  ASSERT_EQ(game.StringSetting("DifficultyLevel"), "Hard");

  std::ostringstream name;
  name << "level " << level << " (" << game.Send({{"cmd", "tagged"}, {"tag", "Player"}})["paths"]
       << " with " << record.CargoName << ", " << plan.length() << " m of road)";
  SCOPED_TRACE(name.str());

  game.Step(60);  // the cargo settles on the deck
  CargoCheck cargo(game, record.CargoName);
  ASSERT_GT(cargo.total(), 0U) << "no cargo to carry";
  ASSERT_EQ(cargo.OnBoard(), cargo.total()) << "cargo off the deck before the start";
  TrafficWatch traffic(game);
  if (Traffic() != "OFF") {
    EXPECT_GT(traffic.count(), 0U) << Traffic() << " traffic puts vehicles on the roads";
  }

  game.StartEngine();
  game.Step(2);
  ASSERT_TRUE(game.Vehicle()["engineRunning"]) << "the engine button starts the engine";

  // BV_AUTOPILOT_TRACE=1 prints every control step, the traffic near and the cargo count.
  const bool trace = std::getenv("BV_AUTOPILOT_TRACE") != nullptr;
  double gameTime = game.Step(1)["gameTime"].get<double>();
  const double startTime = gameTime;
  double stuckSince = gameTime;
  float stuckArc = 0.0F;
  double completedAt = -1.0;
  std::string failure;
  TruckPose pose = PoseOf(game.Vehicle());
  traffic.Refresh(pose.position);
  DriveControls held;
  for (int tick = 0; completedAt < 0.0 && failure.empty(); ++tick) {
    pose = PoseOf(game.Vehicle());
    const std::vector<TrafficSeen> seen = traffic.Near(gameTime);
    const DriveControls c = pilot.Drive(pose, seen, kFramesPerTick / 60.0F);
    if (tick == 0 || c.throttle != held.throttle || c.brake != held.brake ||
        c.steer != held.steer || c.handbrake != held.handbrake) {
      const json reply = game.Send({{"cmd", "input"},
                                    {"throttle", c.throttle},
                                    {"brake", c.brake},
                                    {"steer", c.steer},
                                    {"handbrake", c.handbrake}});
      ASSERT_TRUE(reply.value("ok", false)) << reply.dump();
      held = c;
    }
    gameTime = game.Step(kFramesPerTick)["gameTime"].get<double>();
    if (trace) {
      for (const TrafficSeen& t : seen) {
        if (glm::length(t.position - pose.position) < 40.0F) {
          float off = 0.0F;
          const float s = plan.Project(t.position, pilot.progress(), 70.0F, &off);
          std::printf("[car ahead=%.1f off=%.1f v=(%.1f,%.1f) yaw=%.0f] ", s - pilot.progress(),
                      off, t.velocity.x, t.velocity.y, t.yawDegrees);
        }
      }
      const glm::vec2 aim = plan.PointAt(pilot.progress());
      std::printf(
          "t=%.1f pos=(%.1f,%.1f) yaw=%.0f v=%.1f s=%.1f lat=%.1f lane=(%.1f,%.1f) want=%.1f "
          "th=%.2f br=%.2f st=%.2f%s\n",
          gameTime - startTime, pose.position.x, pose.position.y, pose.yawDegrees,
          pose.speed * 3.6F, pilot.progress(), pilot.offLane(), aim.x, aim.y,
          plan.SpeedAt(pilot.progress()) * 3.6F, c.throttle, c.brake, c.steer,
          pilot.followingTraffic() ? " F" : "");
    }

    if (tick % kTicksPerCheck != 0) {
      continue;
    }
    traffic.Refresh(pose.position);
    if (trace && tick % 50 == 0) {
      std::printf("CARGO %zu at s=%.0f\n", cargo.OnBoard(), pilot.progress());
    }
    const json state = game.State();
    if ((state["timeScale"].get<double>() < 0.5 || pilot.stopped()) && !game.AdShowing().empty()) {
      game.Send({{"cmd", "ads.close"}});  // an ad break or the completion's interstitial
    }
    std::ostringstream at;
    at << " at " << Where(pose.position) << ", " << pilot.progress() << " m along, "
       << pose.speed * 3.6F << " km/h, " << pilot.offLane() << " m right of the lane"
       << (pilot.followingTraffic() ? ", behind traffic" : "") << ", after " << gameTime - startTime
       << " s";
    if (state["gameManager"]["IsGameOverCalled"].get<bool>()) {
      failure = "the run failed" + at.str();
    } else if (game.Shown("**/LevelCompletePanel")) {
      completedAt = gameTime;
    } else if (gameTime - startTime > limit) {
      failure = "not complete within " + std::to_string(record.LevelTime) + " s" + at.str();
    } else if (pilot.progress() - stuckArc > kStuckMetres || pilot.stopped()) {
      stuckArc = pilot.progress();
      stuckSince = gameTime;
    } else if (gameTime - stuckSince > kStuckSeconds) {
      failure = "stuck" + at.str();
    }
  }

  const std::size_t aboard = cargo.OnBoard();
  std::cout << "[autopilot] level " << level << ": "
            << (failure.empty() ? "completed after " + std::to_string(completedAt - startTime) +
                                      " s of game time"
                                : failure)
            << " (limit " << limit << " s), " << truckName << " reaching " << front
            << " m ahead, cargo " << aboard << "/" << cargo.total() << " aboard, " << plan.length()
            << " m\n";
  ASSERT_TRUE(failure.empty()) << failure << "; cargo " << aboard << " of " << cargo.total()
                               << " on board";
  // The autopilot drives gently (no rollover, no crash): the whole load arrives.
  EXPECT_EQ(aboard, cargo.total()) << "cargo lost on the way";
  EXPECT_EQ(game.IntSetting("LevelCompleted"), last ? level : level + 1);
  EXPECT_EQ(game.CountEvents("brimvalemode_most_complete_level_" +
                             std::string(level < 10 ? "0" : "") + std::to_string(level)),
            1);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, AutopilotLevel, ::testing::ValuesIn(CatalogueLevels()),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "Level" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace bv::test
