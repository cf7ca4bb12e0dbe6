/*
 * Checks the game's state, stored settings, error replies and clock through a driver process that
 * exchanges JSON commands and replies. The fixture owns just the data folder, and each test starts
 * its own process, so one test can run several processes in turn over the same stored files. Tests
 * step a frame before reading first-run settings, then compare replies with expected values. A
 * process has to quit, be killed or go out of scope before the next one opens the folder.
 */
#include <fstream>

#include <gmock/gmock.h>

#include "driver_process.h"

namespace bv::test {
namespace {

using nlohmann::json;

// Holds a data folder named after the running test, so tests do not share stored settings. There
// is no game member because the restart test needs several processes over one folder.
class GameStateScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = FreshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { std::filesystem::remove_all(dataDir); }

  // Returns the whole reply rather than the bare value, so a caller can check "has" as well as
  // "value".
  static json Setting(DriverProcess& game, const std::string& key, const std::string& type) {
    return game.Send({{"cmd", "settings.get"}, {"key", key}, {"type", type}});
  }

  std::filesystem::path dataDir;
};

TEST_F(GameStateScenario, FirstLaunchShowsInitialStateAndTheFourteenFirstRunValues) {
  DriverProcess game(dataDir);
  ASSERT_TRUE(game.Send({{"cmd", "step"}, {"frames", 1}})["ok"]);
  const json state = game.Send({{"cmd", "state"}});
  // This is a reference into the state reply, so that reply has to stay alive while the fields are
  // checked.
  const json& gm = state["gameManager"];
  EXPECT_EQ(gm["LevelToPlay"], 1);
  EXPECT_EQ(gm["TotalLevels"], 0);
  EXPECT_EQ(gm["LevelTime"], 350);
  EXPECT_EQ(gm["FromNext"], false);
  EXPECT_EQ(gm["FirstPlay"], true);
  EXPECT_EQ(gm["IsGameOverCalled"], false);
  EXPECT_EQ(gm["Truck"], "SemiTruck");
  EXPECT_EQ(gm["CargoItemName"], "Null");
  EXPECT_EQ(gm["StartingPos"], "India1");
  EXPECT_EQ(gm["FinalPoint"], "SeaPort");
  EXPECT_EQ(gm["CurrentMode"], "None");

  // Each row is key, stored type and expected value. The type is sent with the request, so a row
  // must name the type the game stores the key under.
  const std::vector<std::tuple<std::string, std::string, json>> expected{
      {"LevelCompleted", "int", 1},
      {"LastPlayedLevel", "int", 1},
      {"QualitySetting", "int", 3},
      {"TrafficIntensity", "string", "LOW"},
      {"TrafficIntensityPanel", "string", "Yes"},
      {"TrafficDirection", "string", "LEFT HAND"},
      {"TimeOfDay", "string", "Noon"},
      {"Sound", "string", "On"},
      {"IsAllLevelsUnlocked", "string", "No"},
      {"NoOfAdsRemainForLevelsUnlock", "int", 5},
      {"IsDriverUnlocked", "string", "No"},
      {"NoOfAdsRemainForDriver", "int", 2},
      {"UseHeadphones", "string", "No"},
      {"DifficultyLevel", "string", "Hard"},
  };
  for (const auto& [key, type, value] : expected) {
    const json reply = Setting(game, key, type);
    // Checking "has" separately shows that the key is really present, which a matching value alone
    // would not prove.
    EXPECT_EQ(reply["has"], true) << key;
    EXPECT_EQ(reply["value"], value) << key;
  }
  EXPECT_EQ(game.Quit(), 0);
}

TEST_F(GameStateScenario, StoredValuesSurviveARestartAndAKill) {
  {
    DriverProcess game(dataDir);
    game.Send({{"cmd", "step"}, {"frames", 1}});
    ASSERT_TRUE(game.Send({{"cmd", "settings.set"},
                           {"key", "TrafficIntensity"},
                           {"type", "string"},
                           {"value", "OFF"}})["ok"]);
    // The first process ends with an orderly quit, while the second is killed. Together they cover
    // both ways a stored value must reach the next launch.
    EXPECT_EQ(game.Quit(), 0);
  }
  {
    DriverProcess game(dataDir);
    game.Send({{"cmd", "step"}, {"frames", 1}});
    EXPECT_EQ(Setting(game, "TrafficIntensity", "string")["value"], "OFF")
        << "first-run values only fill absent keys";
    ASSERT_TRUE(game.Send(
        {{"cmd", "settings.set"}, {"key", "LevelCompleted"}, {"type", "int"}, {"value", 7}})["ok"]);
    // No quit or further step comes between the accepted write and the kill, so the 7 read by the
    // third process cannot depend on orderly shutdown.
    game.Kill();
  }
  DriverProcess game(dataDir);
  game.Send({{"cmd", "step"}, {"frames", 1}});
  EXPECT_EQ(Setting(game, "LevelCompleted", "int")["value"], 7);
  EXPECT_EQ(Setting(game, "TrafficIntensity", "string")["value"], "OFF");
}

TEST_F(GameStateScenario, ASecondGameManagerLeavesTheFirstOnesStateAlone) {
  DriverProcess game(dataDir);
  game.Send({{"cmd", "step"}, {"frames", 1}});
  // Both fields are moved off their initial values (1 and "None"), so a reset by the reload would
  // show up below.
  ASSERT_TRUE(game.Send({{"cmd", "game.set"}, {"field", "LevelToPlay"}, {"value", 4}})["ok"]);
  ASSERT_TRUE(
      game.Send({{"cmd", "game.set"}, {"field", "CurrentMode"}, {"value", "trainingmode"}})["ok"]);
  // The scene's name is asked from the game, so the test reloads whatever scene the launch opened.
  const std::string first = game.Send({{"cmd", "scene"}})["scene"];
  ASSERT_TRUE(game.Send({{"cmd", "load"}, {"scene", first}})["ok"]);
  game.Send({{"cmd", "step"}, {"frames", 2}});
  const json gm = game.Send({{"cmd", "state"}})["gameManager"];
  EXPECT_EQ(gm["LevelToPlay"], 4);
  EXPECT_EQ(gm["CurrentMode"], "trainingmode");
  const json object = game.Send({{"cmd", "object"}, {"path", "GameManager"}});
  EXPECT_EQ(object["exists"], true);
  // ElementsAre demands exactly this one component, so an extra one left on the object by the
  // reload fails the test.
  EXPECT_THAT(object["components"], ::testing::ElementsAre("GameManager"));
}

TEST_F(GameStateScenario, ADamagedStoreIsKeptAsideAndTheGameStartsFresh) {
  {
    // The inner scope closes the stream, which flushes the bytes to disk before the game opens the
    // file.
    std::ofstream garbage(dataDir / "settings.db", std::ios::binary);
    garbage << "this is not a settings store, just bytes left by a bad copy";
  }
  DriverProcess game(dataDir);
  ASSERT_TRUE(game.Send({{"cmd", "step"}, {"frames", 1}})["ok"]);
  EXPECT_EQ(Setting(game, "LevelCompleted", "int")["value"], 1);
  EXPECT_EQ(game.Quit(), 0);
  int asideFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
    // A find result of 0 means the name starts with the prefix, so the new settings.db is not
    // counted. A companion file moved aside under the same prefix would be, and would make the
    // total 2.
    asideFiles += entry.path().filename().string().find("settings.db.damaged") == 0 ? 1 : 0;
  }
  EXPECT_EQ(asideFiles, 1) << "the damaged file is kept, not deleted";
}

TEST_F(GameStateScenario, BadCommandsGetAClearErrorAndTheGameKeepsRunning) {
  DriverProcess game(dataDir);
  // Each case pairs a raw input line with a fragment of its expected error. Matching a fragment
  // leaves the rest of the wording free to change.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"not json", "malformed command"},
      {R"({"frames": 3})", "no \"cmd\""},
      {R"({"cmd": "fly"})", "unknown command \"fly\""},
      {R"({"cmd": "step", "frames": -2})", "frames must be"},
      {R"({"cmd": "load", "scene": "Atlantis"})", "unknown scene \"Atlantis\""},
      {R"({"cmd": "invoke", "type": "Nobody", "method": "X"})", "no active component"},
      {R"({"cmd": "game.set", "field": "LevelToPlay", "value": "five"})", "32-bit integer"},
      {R"({"cmd": "settings.get", "key": "Sound", "type": "float"})", "type must be"},
  };
  for (const auto& [line, message] : cases) {
    // The raw line is sent as it stands because the first case is not JSON and could not be built
    // as a command object.
    const json reply = game.SendLine(line);
    EXPECT_EQ(reply["ok"], false) << line;
    EXPECT_THAT(reply["error"].get<std::string>(), ::testing::HasSubstr(message)) << line;
  }
  EXPECT_EQ(game.Send({{"cmd", "step"}, {"frames", 1}})["ok"], true);
  EXPECT_EQ(game.Quit(), 0);
}

TEST_F(GameStateScenario, TimeMovesOnlyWhenTheDriverSaysSo) {
  // A fixed 0.02 s frame makes the numbers exact: 5 frames give 0.1 s, and advancing 1.0 s adds 50
  // frames, reaching frame 55 and 1.1 s.
  DriverProcess game(dataDir, {"--frame-dt", "0.02"});
  const json a = game.Send({{"cmd", "step"}, {"frames", 5}});
  EXPECT_EQ(a["frame"], 5);
  EXPECT_NEAR(a["realTime"].get<double>(), 0.1, 1e-9);
  const json b = game.Send({{"cmd", "advance"}, {"seconds", 1.0}});
  EXPECT_EQ(b["frame"], 55);
  EXPECT_NEAR(b["gameTime"].get<double>(), 1.1, 1e-9);
  // The scene never loads, so the wait runs to its limit and must report the full 0.5 s as
  // elapsed.
  const json c = game.Send({{"cmd", "until"}, {"seconds", 0.5}, {"scene", "Nowhere"}});
  EXPECT_EQ(c["ok"], false);
  EXPECT_NEAR(c["elapsed"].get<double>(), 0.5, 1e-9);
}

}  // namespace
}  // namespace bv::test
