/*
 * Checks that the route world loader accepts the layout shipped in the content folder and refuses
 * broken ones with a useful message. The refusal cases start from the shipped JSON, change one
 * thing in memory and pass the dumped text to the parser, so they rely on names and array
 * positions in that file. Editing the shipped layout can therefore break a case here although the
 * loader has not changed.
 */
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "scenes/route_world_layout.h"

namespace bv::test {
namespace {

using nlohmann::json;

json ShippedLayout() {
  // If the file cannot be opened, the text stays empty and json::parse throws, so the calling test
  // fails here instead of running on an empty document.
  std::ifstream in(std::string(BRIMVALE_SOURCE_DIR) + "/content/route_world.json");
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// Returns a reference into doc, so assigning through it edits the document itself. An unknown name
// throws, which fails the test rather than leaving a case with nothing damaged.
json& NodeNamed(json& doc, const std::string& name) {
  for (json& n : doc["nodes"]) {
    if (n["name"] == name) {
      return n;
    }
  }
  throw std::runtime_error("no node " + name);
}

json& RoadNamed(json& doc, const std::string& name) {
  for (json& r : doc["roads"]) {
    if (r["name"] == name) {
      return r;
    }
  }
  throw std::runtime_error("no road " + name);
}

TEST(RouteWorldLayout, ShippedLayoutLoads) {
  std::string error;
  const auto layout = LoadRouteWorldLayout(std::string(BRIMVALE_SOURCE_DIR) + "/content", error);
  ASSERT_TRUE(layout) << error;
  // An exact count: adding or removing a start point in the shipped file means changing this
  // number too.
  EXPECT_EQ(layout->startPoints.size(), 16U);
  EXPECT_FALSE(layout->roads.empty());
}

struct BadCase {
  const char* what;
  std::function<void(json&)> damage;
  // Only a fragment of the expected error, matched anywhere in it, so the wording around it may
  // change.
  const char* message;
};

// Every damaged copy is refused as a whole, with one line naming the culprit.
TEST(RouteWorldLayout, RefusesBadData) {
  const std::vector<BadCase> cases{
      {"node without a name", [](json& d) { d["nodes"][0].erase("name"); }, "has no \"name\""},
      {"node named twice", [](json& d) { d["nodes"][1]["name"] = d["nodes"][0]["name"]; },
       "named twice"},
      {"unknown kind", [](json& d) { d["nodes"][0]["kind"] = "roundabout"; }, "is not junction"},
      {"node off the world", [](json& d) { NodeNamed(d, "India")["position"][0] = 5000; },
       "outside"},
      {"height out of range", [](json& d) { NodeNamed(d, "JC")["position"][1] = 900; }, "outside"},
      {"position not a number", [](json& d) { NodeNamed(d, "JC")["position"][2] = "north"; },
       "is not a number"},
      {"road to an unknown node", [](json& d) { RoadNamed(d, "JC-JE")["to"] = "Atlantis"; },
       "unknown node Atlantis"},
      {"too steep", [](json& d) { NodeNamed(d, "India")["position"][1] = 60; }, "too steep"},
      {"too tight",
       [](json& d) {
         // Moves the second control point and leaves the first alone; the next case moves the
         // first and expects the axis message instead.
         RoadNamed(d, "JC-JE")["controls"][1] = json::array({90, 10, 125});
       },
       "bends too tightly"},
      {"leaves a junction off axis",
       [](json& d) {
         RoadNamed(d, "JC-JE")["controls"][0] = json::array({60, 10, 110});
       },
       "along a world axis"},
      {"stop zone larger than its yard",
       [](json& d) {
         NodeNamed(d, "China")["stopZoneSize"] = json::array({50, 4, 16});
       },
       "does not fit"},
      {"start on an unknown road", [](json& d) { d["startPoints"][0]["road"] = "Nowhere"; },
       "unknown road Nowhere"},
      {"start beyond its road", [](json& d) { d["startPoints"][0]["distance"] = 99999; },
       "outside"},
      {"start facing a node off its road", [](json& d) { d["startPoints"][0]["towards"] = "JSW"; },
       "not an end of road"},
      {"level leaving against the start's heading",
       [](json& d) { d["levels"][0]["route"][1] = "JSW"; }, "the truck faces"},
      {"level not joined by roads",
       [](json& d) {
         // The expected message names the second hop, JE to JNW, not the one out of India1.
         d["levels"][0]["route"] = json::array({"India1", "JE", "JNW", "Kpk"});
       },
       "no road from JE to JNW"},
      {"level ending off a destination",
       [](json& d) {
         d["levels"][0]["route"] = json::array({"India1", "JE", "JC"});
       },
       "not a destination"},
      {"level listed twice", [](json& d) { d["levels"][1]["level"] = d["levels"][0]["level"]; },
       "listed twice"},
      {"direction at a destination",
       [](json& d) { d["levels"][0]["directions"][0]["diversion"] = "SeaPort"; }, "not a junction"},
      {"traffic density out of range", [](json& d) { d["traffic"][0]["density"] = 3; }, "outside"},
      {"junction pad narrower than the road", [](json& d) { d["junctionPadSize"] = 4; }, "outside"},
      {"terrain not whole chunks", [](json& d) { d["terrain"]["size"] = 1650; }, "whole number"},
  };
  for (const BadCase& c : cases) {
    // Parsed afresh for each case so damage does not pile up; otherwise the name erased by the
    // first case would still be missing in all later ones.
    json doc = ShippedLayout();
    c.damage(doc);
    std::string error;
    EXPECT_FALSE(ParseRouteWorldLayout(doc.dump(), "route_world.json", error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    // rfind with position 0 can only match at the very start, so this demands the file name as a
    // prefix.
    EXPECT_EQ(error.rfind("route_world.json: ", 0), 0U) << c.what << ": " << error;
  }
}

TEST(RouteWorldLayout, RefusesWhatIsNotJsonOrIsMissing) {
  std::string error;
  EXPECT_FALSE(ParseRouteWorldLayout("{\"nodes\": [", "route_world.json", error));
  EXPECT_NE(error.find("not a JSON object"), std::string::npos) << error;
  // The error string still holds the parser's message here, so the next check passes only if the
  // loader writes its own.
  EXPECT_FALSE(LoadRouteWorldLayout("/nonexistent", error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace bv::test
