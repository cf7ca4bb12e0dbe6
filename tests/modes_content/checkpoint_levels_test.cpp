/*
 * Checks that the shipped checkpoint levels load and that the parser refuses damaged ones with a
 * usable message. Apart from the two tests that load from a folder, each test reads the shipped
 * file as JSON, edits that copy in memory and hands its text to ParseCheckpointLevels. The edits
 * address modes, levels and entries by index, so changing the shipped file can break these tests
 * although the parser is unchanged.
 */
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "scenes/checkpoint_levels.h"

namespace bv::test {
namespace {

using nlohmann::json;

const std::string kContent = std::string(BRIMVALE_SOURCE_DIR) + "/content";

// Reads the file anew on each call, so one test's edits never reach another. If the file cannot be
// opened, the text is empty and json::parse throws.
json ShippedLevels() {
  std::ifstream in(kContent + "/checkpoint_levels.json");
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

TEST(CheckpointLevelsFile, ShippedLevelsLoad) {
  std::string error;
  const auto levels = LoadCheckpointLevels(kContent, error);
  ASSERT_TRUE(levels) << error;
  for (const char* mode : {"trainingmode", "advtrainingmode", "parkingmode"}) {
    // An assertion rather than an expectation, because the next line dereferences the pointer.
    ASSERT_NE(levels->ForMode(mode), nullptr) << mode;
    EXPECT_GE(levels->ForMode(mode)->size(), 7U) << mode;
  }
  // A mode that has no checkpoint levels gives null, not an empty list.
  EXPECT_EQ(levels->ForMode("brimvalemode"), nullptr);
}

TEST(CheckpointLevelsFile, MissingFileIsRefusedWithItsPath) {
  std::string error;
  EXPECT_FALSE(LoadCheckpointLevels("/nonexistent-content", error));
  EXPECT_NE(error.find("/nonexistent-content/checkpoint_levels.json"), std::string::npos) << error;
}

TEST(CheckpointLevelsFile, ConeLinesBecomeConesAlongTheLine) {
  json doc = ShippedLevels();
  json& level = doc["modes"]["trainingmode"][0];
  // Without the level's own props, the count below comes from the cone line alone.
  level.erase("props");
  // Both ends get a cone: 10 m at a spacing of 5 gives cones at 0, 5 and 10, three rather than
  // two.
  level["coneLines"] = json::array({{{"from", {0, 0}}, {"to", {0, 10}}, {"spacing", 5}}});
  std::string error;
  const auto levels = ParseCheckpointLevels(doc.dump(), "test", error);
  ASSERT_TRUE(levels) << error;
  const auto& props = levels->training[0].props;
  ASSERT_EQ(props.size(), 3U);
  EXPECT_FLOAT_EQ(props[0].pose.position.y, 0.0F);
  EXPECT_FLOAT_EQ(props[1].pose.position.y, 5.0F);
  EXPECT_FLOAT_EQ(props[2].pose.position.y, 10.0F);
  EXPECT_EQ(props[2].kind, "cone");
}

TEST(CheckpointLevelsFile, BayWithoutExplicitPaintReachesBehindForTheTrailer) {
  json doc = ShippedLevels();
  json& level = doc["modes"]["parkingmode"][1];
  level["trailer"] = "SemiTrailer1";
  // Replaces the whole entry, so no painted bay given in the shipped level is left and the parser
  // has to derive one. The heading of 180 decides to which side it grows; x must stay at 10.
  level["final"] = {{"x", 10}, {"z", 20}, {"heading", 180}, {"size", {4, 8}}};
  std::string error;
  const auto levels = ParseCheckpointLevels(doc.dump(), "test", error);
  ASSERT_TRUE(levels) << error;
  const CheckpointBay& bay = levels->parking[1].final;
  // Facing -Z, the trailer lies towards +Z: the painted bay runs on past the stop box there.
  EXPECT_GT(bay.bayCentre.y, 20.0F);
  EXPECT_GT(bay.baySize.y, 8.0F);
  EXPECT_FLOAT_EQ(bay.bayCentre.x, 10.0F);
}

// One way to spoil the shipped levels. `message` is a part of the expected error, and an empty one
// matches any text, for errors whose wording is not pinned down.
struct BadCase {
  const char* what;
  std::function<void(json&)> damage;
  const char* message;
};

// Every damaged copy is refused as a whole, with one line naming the culprit.
TEST(CheckpointLevelsFile, RefusesBadData) {
  // Levels are indexed from zero in the edits but counted from one in the messages, so [2] is
  // reported as "level 3". Entries inside a level keep their zero-based index, as in
  // instructions[1].
  const std::vector<BadCase> cases{
      {"not JSON", [](json& d) { d = "{"; }, ""},
      {"no ground", [](json& d) { d.erase("ground"); }, "has no \"ground\""},
      {"mode missing", [](json& d) { d["modes"].erase("parkingmode"); }, "has no \"parkingmode\""},
      {"mode without levels", [](json& d) { d["modes"]["advtrainingmode"] = json::array(); },
       "advtrainingmode is not a list of at least one level"},
      {"level without time", [](json& d) { d["modes"]["trainingmode"][2].erase("time"); },
       "trainingmode level 3 has no \"time\""},
      {"time of zero", [](json& d) { d["modes"]["trainingmode"][0]["time"] = 0; },
       "trainingmode level 1.time is 0"},
      {"empty title", [](json& d) { d["modes"]["parkingmode"][0]["title"] = ""; },
       "parkingmode level 1.title is not a text"},
      {"start off the ground", [](json& d) { d["modes"]["parkingmode"][3]["start"]["x"] = 500; },
       "parkingmode level 4.start.x is 500"},
      {"final across Z", [](json& d) { d["modes"]["advtrainingmode"][0]["final"]["heading"] = 90; },
       "a final bay runs along world Z"},
      {"final slightly off Z",
       [](json& d) { d["modes"]["parkingmode"][2]["final"]["heading"] = 2; },
       "parkingmode level 3.final.heading is 2"},
      {"unknown trailer", [](json& d) { d["modes"]["parkingmode"][1]["trailer"] = "Caravan"; },
       "\"Caravan\" is not a trailer"},
      {"trailer needed but no pickup",
       [](json& d) { d["modes"]["trainingmode"][2].erase("pickup"); },
       "needs the trailer but has no pickup"},
      {"pickup without need", [](json& d) { d["modes"]["trainingmode"][2]["hasTrailer"] = false; },
       "has a pickup but does not need the trailer"},
      {"instruction without text",
       [](json& d) { d["modes"]["trainingmode"][0]["instructions"][1].erase("text"); },
       "instructions[1] has no \"text\""},
      {"unknown prop", [](json& d) { d["modes"]["parkingmode"][0]["props"][0]["kind"] = "piano"; },
       "\"piano\" is not a cone"},
      {"trailer limit beyond a right angle",
       [](json& d) { d["modes"]["parkingmode"][5]["trailerLimits"][0]["limit"] = 120; },
       "trailerLimits[0].limit is 120"},
      {"bay painted off the ground",
       [](json& d) { d["modes"]["parkingmode"][2]["final"]["z"] = 88; },
       "its bay reaches off the ground"},
      {"cone line with a zero spacing",
       [](json& d) { d["modes"]["trainingmode"][0]["coneLines"][0]["spacing"] = 0; },
       "spacing is 0"},
      {"turn neither way",
       [](json& d) { d["modes"]["trainingmode"][1]["turnArrows"][0]["turn"] = "up"; },
       "turnArrows[0].turn \"up\" is not left or right"},
      {"lane of one point",
       [](json& d) {
         // The value is still a JSON array, but a single point makes no line, so it is refused
         // like a value of the wrong type.
         d["ground"]["lanes"][0]["points"] = json::array({{0, 0}});
       },
       "ground.lanes[0].points is not a list"},
  };
  for (const BadCase& c : cases) {
    // A fresh copy for every case, so each error comes from one damage only.
    json doc = ShippedLevels();
    c.damage(doc);
    // The "not JSON" case turns the document into a JSON string holding a lone brace. dump() would
    // put quotes round it and make it valid JSON again, so the bare text is taken instead.
    const std::string text = doc.is_string() ? doc.get<std::string>() : doc.dump();
    std::string error;
    // Expectations, not assertions: one failing case does not hide the ones after it, and `what`
    // tells which it was.
    EXPECT_FALSE(ParseCheckpointLevels(text, "levels.json", error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    // rfind with position 0 can match only at the very start, so this demands that the error
    // begins with the source name passed in above.
    EXPECT_EQ(error.rfind("levels.json: ", 0), 0U) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace bv::test
