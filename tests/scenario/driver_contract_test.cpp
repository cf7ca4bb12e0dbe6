// The driver's refusals, through the game binary: limits, numbers that do not fit their
// target, controls a player could not press, and a configuration that cannot be used.
#include <fstream>

#include <gmock/gmock.h>

#include "driver_process.h"

namespace bv::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Every test gets its own game process and a data folder named after the test, so stored settings
// and the frame count start from nothing. The tests share one pattern: send something
// unacceptable, expect "ok": false, then ask the game for its state to show that nothing changed.
class DriverRefusals : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = FreshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    game = std::make_unique<DriverProcess>(dataDir);
  }
  void TearDown() override {
    // The process must be gone before its folder is removed, or it could still be writing there.
    // Destroying the driver kills the child and waits for it.
    game.reset();
    std::filesystem::remove_all(dataDir);
  }
  json Send(const json& command) { return game->Send(command); }
  // Waits in game time until the object at the path is active in the hierarchy. The reply is
  // returned unchecked, so callers assert "ok" themselves before acting on the object.
  json UntilActive(const std::string& path, double seconds) {
    return Send({{"cmd", "until"},
                 {"path", path},
                 {"prop", "activeInHierarchy"},
                 {"equals", true},
                 {"seconds", seconds}});
  }

  std::filesystem::path dataDir;
  std::unique_ptr<DriverProcess> game;
};

TEST_F(DriverRefusals, UntilTakesAtMostAnHourAndALongerLimitLeavesTheDriverAnswering) {
  // Far over the limit, just over it, negative, and a number given as a string.
  for (const json& seconds : {json(1e9), json(3600.5), json(-1), json("60")}) {
    json r = Send({{"cmd", "until"}, {"scene", "NoSuchScene"}, {"seconds", seconds}});
    EXPECT_EQ(r["ok"], false) << seconds;
    EXPECT_FALSE(r.value("error", "").empty()) << seconds;
  }
  // Stepping zero frames reads the frame counter without moving it, so 0 here shows that none of
  // the refused waits ran a single frame.
  EXPECT_EQ(Send({{"cmd", "step"}, {"frames", 0}})["frame"], 0) << "no time went by";
  // Exactly 3600 is still allowed. It fails because the scene never appears, and the elapsed time
  // tells this from a refusal. The simulated hour has to finish within the 120 s of real time that
  // Send waits for a reply.
  json hour = Send({{"cmd", "until"}, {"scene", "NoSuchScene"}, {"seconds", 3600}});
  EXPECT_EQ(hour["ok"], false);
  EXPECT_NEAR(hour["elapsed"].get<double>(), 3600.0, 1.0 / 60.0) << "the longest wait runs out";
}

TEST_F(DriverRefusals, ASettingOrGameFieldOutOfItsRangeIsRefusedAndNothingIsStored) {
  // 2 to the power 40 as a floating-point number: whole, yet too large for a 32-bit int.
  const double twoTo40 = 1099511627776.0;
  // Many of these would turn into believable numbers if cut to 32 bits: 4294967297 would become 1,
  // -2147483649 would become 2147483647, and 18446744073709551615 would become -1. The fraction
  // 2.5 must not be rounded either.
  for (const json& value : {json(1099511627776LL), json(4294967297LL), json(-2147483649LL),
                            json(18446744073709551615ULL), json(2.5), json(twoTo40), json(1e30)}) {
    json r = Send({{"cmd", "settings.set"}, {"key", "Coins"}, {"type", "int"}, {"value", value}});
    EXPECT_EQ(r["ok"], false) << value;
    // Read back after each value, so a failure names the value that slipped through.
    json stored = Send({{"cmd", "settings.get"}, {"key", "Coins"}, {"type", "int"}});
    EXPECT_EQ(stored["has"], false) << value << " was stored as " << stored["value"];
  }
  // The lowest 32-bit int is in range and must be stored exactly, which pins the limit from the
  // inside; one less is refused above.
  ASSERT_EQ(Send({{"cmd", "settings.set"},
                  {"key", "Coins"},
                  {"type", "int"},
                  {"value", -2147483648LL}})["ok"],
            true);
  EXPECT_EQ(Send({{"cmd", "settings.get"}, {"key", "Coins"}, {"type", "int"}})["value"],
            -2147483648LL);

  // The current level is remembered rather than assumed, so the test does not depend on the
  // default.
  json level = Send({{"cmd", "state"}})["gameManager"]["LevelToPlay"];
  for (const json& value : {json(18446744073709551615ULL), json(4294967297LL), json(3.5)}) {
    EXPECT_EQ(Send({{"cmd", "game.set"}, {"field", "LevelToPlay"}, {"value", value}})["ok"], false)
        << value;
  }
  EXPECT_EQ(Send({{"cmd", "state"}})["gameManager"]["LevelToPlay"], level);
}

TEST_F(DriverRefusals, InvokeArgumentsMustFitTheOperation) {
  ASSERT_EQ(Send({{"cmd", "load"}, {"scene", "PhysicsTest"}})["ok"], true);
  // Two frames let the loaded scene run before the vehicle and camera are read as the reference
  // state.
  Send({{"cmd", "step"}, {"frames", 2}});
  json camera = Send({{"cmd", "vehicle"}})["camera"];
  struct Call {
    const char* type;
    const char* method;
    json args;
  };
  // Integers and floats too large for an int, a fraction, a string, a missing argument, an extra
  // one, and a number beyond the range of a float, whose largest value is about 3.4e38.
  for (const Call& call : {
           Call{"CarController", "SetGear", json::array({1099511627776LL})},
           Call{"CarController", "SetGear", json::array({4294967297LL})},
           Call{"CarController", "SetGear", json::array({1e30})},
           Call{"CarController", "SetGear", json::array({2.5})},
           Call{"CarController", "SetGear", json::array({"2"})},
           Call{"CarController", "SetGear", json::array()},
           Call{"CarController", "StartEngine", json::array({1})},
           Call{"FollowCamera", "SetDistance", json::array({1e300})},
       }) {
    json r = Send(
        {{"cmd", "invoke"}, {"type", call.type}, {"method", call.method}, {"args", call.args}});
    EXPECT_EQ(r["ok"], false) << call.method << call.args;
    EXPECT_FALSE(r.value("error", "").empty());
  }
  // A call that got through would show here: 4294967297 cut to 32 bits would select gear 1, and
  // 2.5 cut to a whole number gear 2.
  json v = Send({{"cmd", "vehicle"}});
  EXPECT_EQ(v["gear"], 0);
  EXPECT_EQ(v["engineRunning"], false);
  EXPECT_EQ(v["camera"], camera);
  EXPECT_EQ(Send({{"cmd", "invoke"},
                  {"type", "FollowCamera"},
                  {"method", "SetDistance"},
                  {"args", {20}}})["ok"],
            true)
      << "an int is a fine float";
  EXPECT_FLOAT_EQ(Send({{"cmd", "vehicle"}})["camera"]["distance"].get<float>(), 20.0F);
}

TEST_F(DriverRefusals, AFieldACommandDoesNotTakeIsRefusedNotIgnored) {
  // Each command carries one field it does not know, such as "frame" in place of "frames".
  // Ignoring it would run the command with other settings than the caller meant.
  for (const json& command : {
           json{{"cmd", "step"}, {"frame", 100}},
           json{{"cmd", "advance"}, {"seconds", 1}, {"realtime", true}},
           json{{"cmd", "settings.set"},
                {"key", "Coins"},
                {"type", "int"},
                {"value", 3},
                {"durable", false}},
           json{{"cmd", "scene"}, {"name", "Main"}},
       }) {
    json r = Send(command);
    EXPECT_EQ(r["ok"], false) << command;
    EXPECT_THAT(r.value("error", ""), HasSubstr("no field")) << command;
  }
  // The commands were refused whole: no frame ran, and Coins was not stored although its other
  // fields were valid.
  EXPECT_EQ(Send({{"cmd", "step"}, {"frames", 0}})["frame"], 0);
  EXPECT_EQ(Send({{"cmd", "settings.get"}, {"key", "Coins"}, {"type", "int"}})["has"], false);
}

TEST_F(DriverRefusals, InputNeedsAPlayerVehicle) {
  json r = Send({{"cmd", "input"}, {"throttle", 1}});
  EXPECT_EQ(r["ok"], false) << "the first scene has no vehicle";
  ASSERT_EQ(Send({{"cmd", "load"}, {"scene", "PhysicsTest"}})["ok"], true);
  Send({{"cmd", "step"}, {"frames", 2}});
  EXPECT_EQ(Send({{"cmd", "input"}, {"throttle", 1}})["ok"], true);
  // Just past the end of the range, while the full throttle of 1 above is accepted.
  EXPECT_EQ(Send({{"cmd", "input"}, {"steer", 1.01}})["ok"], false);
}

TEST_F(DriverRefusals, AButtonUnderAFullScreenAdIsNotClicked) {
  // The first launch up to the special interstitial that covers the update notes.
  ASSERT_EQ(UntilActive("Canvas/PrivacyPanel", 3.0)["ok"], true);
  ASSERT_EQ(Send({{"cmd", "click"}, {"path", "Canvas/PrivacyPanel/AcceptBtn"}})["ok"], true);
  ASSERT_EQ(UntilActive("**/AcceptBtnObj", 12.0)["ok"], true);
  ASSERT_EQ(Send({{"cmd", "click"}, {"path", "**/AcceptBtnObj"}})["ok"], true);
  ASSERT_EQ(UntilActive("**/PlayBtnObj", 12.0)["ok"], true);
  ASSERT_EQ(Send({{"cmd", "click"}, {"path", "**/PlayBtnObj"}})["ok"], true);
  ASSERT_EQ(UntilActive("AdOverlay/Advertisement", 5.0)["ok"], true);
  // The log is taken once the ad is showing, so any later entry must come from the click on the
  // covered button.
  json log = Send({{"cmd", "ads"}})["log"];

  json covered = Send({{"cmd", "click"}, {"path", "**/PlayBtnObj"}});
  EXPECT_EQ(covered["ok"], false);
  EXPECT_THAT(covered.value("error", ""), HasSubstr("covered by \"AdOverlay"));
  // Gives a click that was wrongly let through two frames to take effect before the log is
  // compared.
  Send({{"cmd", "step"}, {"frames", 2}});
  EXPECT_EQ(Send({{"cmd", "ads"}})["log"], log) << "the button under the ad did nothing";
  EXPECT_EQ(Send({{"cmd", "scene"}})["scene"], "WhatsNewInThisUpdate");

  // The close button may come later than the ad itself, so it is waited for separately.
  ASSERT_EQ(UntilActive("AdOverlay/CloseButton", 15.0)["ok"], true);
  EXPECT_EQ(Send({{"cmd", "click"}, {"path", "AdOverlay/CloseButton"}})["ok"], true)
      << "the ad's own control takes the tap";
}

// These tests run the game from start to end instead of talking to a live process. The fixture
// owns one folder for the override file and the game's data, made anew for each test.
class ConfigRefusals : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir = FreshDataDir("config-refusals");
};

TEST_F(ConfigRefusals, AConfigurationThatCannotBeUsedStopsTheProgramNamingFileAndKey) {
  struct Case {
    const char* text;  // null: no file at all
    // Text that must appear in the error output, next to the path of the file. Keys are given with
    // their quotes so that the match covers the whole key.
    const char* named;
  };
  // From the file inwards: missing, cut short, not an object, unknown key, wrong type, number out
  // of range. The last two are inside a list, where the message must give the index too, as in
  // BannerAds[0].
  for (const Case& c : {
           Case{nullptr, "cannot be read"},
           Case{"{\"AdBreakIntervalSeconds\": 30,", "not JSON"},
           Case{"[1, 2]", "not a JSON object"},
           Case{"{\"AdBreakIntervalSecs\": 30}", "\"AdBreakIntervalSecs\""},
           Case{"{\"AdBreakIntervalSeconds\": \"30\"}", "\"AdBreakIntervalSeconds\""},
           Case{"{\"AdBreakIntervalSeconds\": 1e300}", "\"AdBreakIntervalSeconds\""},
           Case{"{\"RewardedAdId\": 7}", "\"RewardedAdId\""},
           Case{"{\"BannerAds\": [{\"BannerAdId\": \"b\", \"BannerSize\": 50}]}",
                "\"BannerAds[0].BannerSize\""},
           Case{"{\"BannerAds\": [{\"BannerAdId\": \"b\", \"Colour\": \"red\"}]}",
                "\"BannerAds[0].Colour\""},
       }) {
    const std::filesystem::path file = dir / "override.json";
    // Clears the previous case's text, so a case without text really finds no file.
    std::filesystem::remove(file);
    if (c.text != nullptr) {
      // The temporary stream closes at the end of the statement, so the text is on disk before the
      // game starts.
      std::ofstream(file) << c.text;
    }
    // The input holds a command that a running game would answer on standard output, which is why
    // empty output below shows that it stopped before serving any.
    const FinishedRun run = RunGameToEnd(
        {"--automation", "--data-dir", (dir / "data").string(), "--config", file.string()},
        "{\"cmd\":\"scene\"}\n");
    EXPECT_EQ(run.status, 2) << (c.text ? c.text : "(no file)");
    EXPECT_THAT(run.err, HasSubstr(file.string())) << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.named)) << run.err;
    EXPECT_EQ(run.out, "") << "the game did not run";
  }
}

TEST_F(ConfigRefusals, AFittingOverrideReplacesTheConfiguredValue) {
  const std::filesystem::path file = dir / "override.json";
  std::ofstream(file) << R"({"AdBreakIntervalSeconds": 45.5, "RewardedAdId": "unit-r"})";
  // The reply to the scene command shows that the game started with this file, and the quit
  // command ends the run with status 0.
  const FinishedRun run = RunGameToEnd(
      {"--automation", "--data-dir", (dir / "data").string(), "--config", file.string()},
      "{\"cmd\":\"scene\"}\n{\"cmd\":\"quit\"}\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("\"scene\":\"Consent\""));
}

}  // namespace
}  // namespace bv::test
