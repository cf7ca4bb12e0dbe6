/*
 * Checks what the Play scene builds from the stored settings and the chosen level: the truck's
 * place, the guidance, the sky, the traffic and the fallback when the state cannot be played. The
 * scene reads these values as it starts, so the usual pattern is to change a setting or field,
 * call Restart and then inspect the objects. References and snapshots are taken again after a
 * restart, because the scene may have moved or removed what they describe. One test runs on an
 * altered copy of the content directory.
 */
#include <cmath>
#include <string>

#include <glm/trigonometric.hpp>

#include "tests/route/route_level.h"

namespace bv::test {
namespace {

using nlohmann::json;

TEST_F(RouteTest, LevelStartsWithTheTruckAtItsStartEngineOffAndItsGuidance) {
  struct Case {
    int level;
    const char* start;
    const char* destination;
    const char* number;
  };
  // The first and the last level, one of them from an otherwise unused harbour start.
  const Case cases[] = {{1, "India1", "SeaPort", "01"}, {16, "SeaPort5", "China", "16"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // An empty store makes both rows first runs, which the event count of 1 and the stored
    // difficulty further down depend on.
    std::filesystem::remove_all(dataDir);
    RouteLevel game(dataDir, c.level);

    const json start = game.Object(std::string("StartingPoint/") + c.start);
    const json truck = game.Vehicle();
    ASSERT_TRUE(truck["exists"]);
    // Position is compared on the ground plane here and height separately below, because the truck
    // stands a little above its starting point.
    EXPECT_LT(Distance2d(truck["position"], start["position"]), 0.5F);
    const float above = truck["position"][1].get<float>() - start["position"][1].get<float>();
    EXPECT_GT(above, 0.0F) << "placed on its height offset, not in the ground";
    EXPECT_LT(above, 1.0F);
    EXPECT_FALSE(truck["engineRunning"]);

    EXPECT_TRUE(game.Shown(std::string("FinalPoints/") + c.destination));
    EXPECT_EQ(game.Object("FinalPoints")["components"].size(), 0U);
    // Level 16 ends at China, so that name is left out for it. For level 1 the three destinations
    // listed must be hidden.
    for (const char* other : {"China", "Quetta", "Lahore"}) {
      if (std::string(other) != c.destination) {
        EXPECT_FALSE(game.Shown(std::string("FinalPoints/") + other)) << other;
      }
    }
    // The level's own direction set must show and one other must not: set 2 is the counterpart for
    // level 1, and set 1 for level 16.
    EXPECT_TRUE(game.Shown("LevelsDirections/LevelDirection (" + std::to_string(c.level) + ")"));
    EXPECT_FALSE(game.Shown("LevelsDirections/LevelDirection (" +
                            std::to_string(c.level == 1 ? 2 : 1) + ")"));
    EXPECT_EQ(game.Text("**/LevelNoText"), c.number);
    EXPECT_TRUE(game.Shown("**/PlayPanel"));
    EXPECT_EQ(game.IntSetting("LastPlayedLevel"), c.level);
    EXPECT_EQ(game.CountEvents(std::string("brimvalemode_most_played_level_") + c.number), 1);
    EXPECT_EQ(game.StringSetting("DifficultyLevel"), "Hard");
    // The checkpoint modes' parts are gone from a route level.
    EXPECT_FALSE(game.Exists("**/TimerHolder"));
    EXPECT_FALSE(game.Exists("**/trainingModeGuidePanel"));
  }
}

// The starting points are laid on the road's centre line; the scene moves them into the lane
// the traffic keeps to, so the truck never starts across the line.
TEST_F(RouteTest, TheTruckStartsInTheLaneOfTheStoredDrivingSide) {
  RouteLevel game(dataDir, 1);  // first run: "LEFT HAND"
  const json left = game.Object("StartingPoint/India1");
  // This holds for both driving sides, since the truck is placed on the starting point after that
  // has been moved into its lane.
  EXPECT_LT(Distance2d(game.Vehicle()["position"], left["position"]), 0.5F);
  game.SetSetting("TrafficDirection", "RIGHT HAND");
  game.Restart();
  // Fetched again after the restart, because the scene has moved the starting point to the other
  // lane; the difference between the two snapshots is what the rest measures.
  const json right = game.Object("StartingPoint/India1");
  EXPECT_LT(Distance2d(game.Vehicle()["position"], right["position"]), 0.5F);

  // From the left lane to the right one is two half-lanes across the heading, none along it.
  const float yaw = glm::radians(left["rotation"][1].get<float>());
  const float dx = right["position"][0].get<float>() - left["position"][0].get<float>();
  const float dz = right["position"][2].get<float>() - left["position"][2].get<float>();
  EXPECT_NEAR(dx * std::cos(yaw) - dz * std::sin(yaw), 4.5F, 0.05F) << "metres to the right";
  EXPECT_NEAR(dx * std::sin(yaw) + dz * std::cos(yaw), 0.0F, 0.05F) << "metres ahead";
}

TEST_F(RouteTest, AGameStateTheSceneCannotPlayGoesBackToLoading) {
  struct Case {
    const char* field;
    json value;
  };
  // A damaged store or catalogue: a destination, start, truck or mode the scene lacks,
  // and a level number outside the catalogue.
  const Case cases[] = {
      {"FinalPoint", "Atlantis"},    {"StartingPos", "Nowhere1"}, {"Truck", "HoverTruck"},
      {"CurrentMode", "racingmode"}, {"LevelToPlay", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    RouteLevel game(dataDir, 1);
    // The bad value is put into the running game's state, and the restart makes the scene start
    // from it. The value is JSON so that names and the level number can share one table.
    ASSERT_TRUE(game.Send({{"cmd", "game.set"}, {"field", c.field}, {"value", c.value}})["ok"]);
    game.Restart();
    EXPECT_TRUE(game.UntilScene("Loading", 1.0));
    // The scene must give up without leaving a truck behind.
    EXPECT_FALSE(game.Vehicle()["exists"]);
  }
}

TEST_F(RouteTest, ALevelWithoutItsGuidanceSetPlaysOnWithoutGuidance) {
  // A damaged world layout: level 1 has no direction set.
  const std::filesystem::path content = dataDir / "content";
  // The altered content is a full copy under dataDir, so the source tree stays as it is. The game
  // keeps its store in the separate "data" folder beside it.
  std::filesystem::copy(std::filesystem::path(BRIMVALE_SOURCE_DIR) / "content", content,
                        std::filesystem::copy_options::recursive);
  json world = json::parse(std::ifstream(content / "route_world.json"));
  json kept = json::array();
  // Copies over the levels except number 1, so the others keep their guidance and just the entry
  // under test is absent.
  for (const json& level : world["levels"]) {
    if (level["level"] != 1) {
      kept.push_back(level);
    }
  }
  world["levels"] = kept;
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before the game below reads it.
  std::ofstream(content / "route_world.json") << world.dump();

  RouteLevel game(dataDir / "data", 1, {"--content-dir", content.string()});
  EXPECT_EQ(game.Send({{"cmd", "scene"}})["scene"], "Play");
  EXPECT_FALSE(game.Exists("LevelsDirections/LevelDirection (1)"));
  EXPECT_TRUE(game.Vehicle()["exists"]);
  EXPECT_TRUE(game.Shown("**/PlayPanel"));
  // The destination still shows, so it does not depend on the direction set that was taken out.
  EXPECT_TRUE(game.Shown("FinalPoints/SeaPort"));
}

TEST_F(RouteTest, OutOfRangeArgumentsToBoundOperationsChangeNothing) {
  RouteLevel game(dataDir, 1);
  const json before = game.Object("**/Gas");
  // Calls a method by type and method name. A braced list with one string becomes a JSON array, so
  // the calls below pass one argument.
  auto invoke = [&](const char* type, const char* method, const json& args) {
    return game.Send({{"cmd", "invoke"}, {"type", type}, {"method", method}, {"args", args}});
  };
  // The calls report success because they reach their method. That the unknown values are ignored
  // shows in the settings and the layout, which must still be those of the first run.
  EXPECT_TRUE(invoke("VehicleControlHandler", "SetVehicleControl", {"Joystick"})["ok"]);
  EXPECT_TRUE(invoke("VehicleControlHandler", "ChangeControlSide", {"Middle"})["ok"]);
  EXPECT_TRUE(invoke("PlayUI", "StartPlayingLevel", {"startracinglevel"})["ok"]);
  EXPECT_EQ(game.StringSetting("VehicleControl"), "Arrows");
  EXPECT_EQ(game.StringSetting("ControlSide"), "Left");
  EXPECT_EQ(game.Object("**/Gas")["anchoredPosition"], before["anchoredPosition"]);
  EXPECT_TRUE(game.Shown("**/PlayPanel"));
}

TEST_F(RouteTest, NightLevelDimsTheSunAndUsesTheNightSky) {
  struct Case {
    const char* timeOfDay;
    float sun;
    const char* sky;
  };
  const Case cases[] = {{"MidNight", 0.2F, "Night"}, {"Noon", 1.0F, "Day"}};
  RouteLevel game(dataDir, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeOfDay);
    game.SetSetting("TimeOfDay", c.timeOfDay);
    // The time of day takes effect when the scene starts, so the stored value alone changes
    // nothing yet.
    game.Restart();
    const json state = game.State();
    EXPECT_FLOAT_EQ(state["sunIntensity"].get<float>(), c.sun);
    EXPECT_EQ(state["skybox"], c.sky);
  }
  // The loop ends on Noon, so the night has to be set again before its ambient light is read.
  game.SetSetting("TimeOfDay", "MidNight");
  game.Restart();
  const json night = game.State()["ambientColor"];
  EXPECT_LT(night[0].get<float>(), 0.3F) << "the night ambient light is dark";
}

TEST_F(RouteTest, TrafficFollowsTheStoredDensityAndOffLeavesNoTrafficObjects) {
  RouteLevel game(dataDir, 1);
  // Counts the objects tagged as traffic at the moment of the call, so it has to be called after
  // the restart.
  auto traffic = [&] { return game.Send({{"cmd", "tagged"}, {"tag", "Traffic"}})["paths"].size(); };
  std::size_t counts[3] = {};
  const char* densities[] = {"LOW", "MEDIUM", "HIGH"};
  for (int i = 0; i < 3; ++i) {
    game.SetSetting("TrafficIntensity", densities[i]);
    game.Restart();
    counts[i] = traffic();
    EXPECT_TRUE(game.Shown("CountryTraffic")) << densities[i];
  }
  EXPECT_GT(counts[0], 0U);
  // 0.02, 0.03 and 0.05 vehicles per metre of lane; at the highest density the package
  // keeps long vehicles a length apart, so it grows less than the density.
  EXPECT_NEAR(static_cast<double>(counts[1]) / counts[0], 1.5, 0.25);
  // Density alone would give 2.5 times the lowest count, but long vehicles take up room, so just
  // an increase over the medium setting is required.
  EXPECT_GT(counts[2], counts[1]);

  game.SetSetting("TrafficIntensity", "OFF");
  game.Restart();
  EXPECT_EQ(traffic(), 0U);
  // With traffic off these three parts must be gone from the scene, while for CountryTraffic it is
  // enough that it does not show.
  for (const char* part : {"TrafficHolder", "TrafficTrigger", "PopulationInc"}) {
    EXPECT_FALSE(game.Exists(part)) << part;
  }
  EXPECT_FALSE(game.Shown("CountryTraffic"));
}

}  // namespace
}  // namespace bv::test
