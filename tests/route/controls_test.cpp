/*
 * Plays level 1 through RouteLevel: the tests click on-screen objects by path, send input commands
 * and compare the JSON that comes back for objects, the vehicle and the settings. A test builds
 * its own game on dataDir and starts from the first-run settings with the engine off. Clicks are
 * expected to act at once, so their effect is read straight away, while the gear readout is read
 * after a Step. Within a test the steps build on one another: a started engine, an open panel or a
 * stored choice carries over to the lines below it.
 */
#include <string>

#include "tests/route/route_level.h"

namespace bv::test {
namespace {

using nlohmann::json;

// Gives a point the same form as the vectors in an object's JSON, a two-element array, so the two
// can be compared with EXPECT_EQ as whole values.
json V2(float x, float y) {
  return json::array({x, y});
}

// The rows share one game, so a row starts from the choice the row before it left. That is how a
// click on an already chosen button comes about: both in the first row, the side in the third, the
// scheme in the fourth. The checks after the restart rely on the last row, so reordering the table
// means changing them too.
TEST_F(RouteTest, SchemeAndSideChosenOnThePausePanelPlaceTheControls) {
  struct Case {
    const char* scheme;
    const char* side;
    const char* controllerType;
    json gasAnchor, gasPivot, gasPosition;
    json handbrakeAnchor, handbrakePosition;
    bool arrows, wheel;
  };
  // An anchor of (1, 0) is the right-hand bottom corner, so offsets from it have a negative x:
  // (-40, 40) mirrors (40, 40) from the left. With arrows or the wheel the handbrake sits beside
  // the gas pedal, 300 units from the same edge; with tilt nothing fills the other side, so it
  // moves to the opposite corner.
  const Case cases[] = {
      {"ArrowsBtn", "LeftSideBtn", "TouchButtons", V2(1, 0), V2(1, 0), V2(-40, 40), V2(1, 0),
       V2(-300, 40), true, false},
      {"SteeringBtn", "RightSideBtn", "SteeringWheel", V2(0, 0), V2(0, 0), V2(40, 40), V2(0, 0),
       V2(300, 40), false, true},
      {"TiltBtn", "RightSideBtn", "Tilt", V2(0, 0), V2(0, 0), V2(40, 40), V2(1, 0), V2(-40, 40),
       false, false},
      {"TiltBtn", "LeftSideBtn", "Tilt", V2(1, 0), V2(1, 0), V2(-40, 40), V2(0, 0), V2(40, 40),
       false, false},
  };
  RouteLevel game(dataDir, 1);
  // First run: arrows on the left, both stored by the set-up.
  EXPECT_EQ(game.StringSetting("VehicleControl"), "Arrows");
  EXPECT_EQ(game.StringSetting("ControlSide"), "Left");
  EXPECT_EQ(game.Object("**/LeftArrow")["anchoredPosition"], V2(40, 40));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scheme) + " " + c.side);
    ASSERT_TRUE(game.Click("**/PauseBtn"));
    game.Click(std::string("**/PausePanel/Card/") + c.scheme);  // refused when already chosen
    game.Click(std::string("**/PausePanel/Card/") + c.side);
    // The chosen buttons must be disabled whether the clicks above took effect or were refused, so
    // this holds for a repeated choice as well.
    EXPECT_FALSE(game.Object(std::string("**/") + c.scheme)["interactable"]);
    EXPECT_FALSE(game.Object(std::string("**/") + c.side)["interactable"]);
    ASSERT_TRUE(game.Click("**/ResumeBtn"));

    const json gas = game.Object("**/Gas");
    // Both anchors are compared with one value because the pedal is pinned to a point. If they
    // differed it would stretch, and anchoredPosition would no longer be a plain offset from the
    // corner.
    EXPECT_EQ(gas["anchorMin"], c.gasAnchor);
    EXPECT_EQ(gas["anchorMax"], c.gasAnchor);
    EXPECT_EQ(gas["pivot"], c.gasPivot);
    EXPECT_EQ(gas["anchoredPosition"], c.gasPosition);
    const json handbrake = game.Object("**/Handbrake");
    EXPECT_EQ(handbrake["anchorMin"], c.handbrakeAnchor);
    EXPECT_EQ(handbrake["anchoredPosition"], c.handbrakePosition);
    EXPECT_EQ(game.Shown("**/LeftArrow"), c.arrows);
    EXPECT_EQ(game.Shown("**/Steering"), c.wheel);
    EXPECT_EQ(game.Vehicle()["controllerType"], c.controllerType);
  }
  // The last choice is kept for the next run.
  game.Restart();
  // These are the values of the last row, tilt on the left. The handbrake at (40, 40) differs from
  // the first-run place of (-300, 40), so a restart that fell back to the defaults would show
  // here.
  EXPECT_EQ(game.Vehicle()["controllerType"], "Tilt");
  EXPECT_EQ(game.Object("**/Handbrake")["anchoredPosition"], V2(40, 40));
  EXPECT_EQ(game.StringSetting("ControlSide"), "Left");
}

TEST_F(RouteTest, GasWithTheEngineOffWarnsOnceAndTheEngineButtonStartsIt) {
  RouteLevel game(dataDir, 1);
  ASSERT_TRUE(game.Click("**/GasBtn"));
  EXPECT_TRUE(game.Shown("**/StartEngineWarning"));
  // The second click comes 2.0 s into the warning and the check follows at 3.05 s. Had that click
  // restarted the 3 s, the warning would still be up until 5 s.
  game.Advance(2.0);
  ASSERT_TRUE(game.Click("**/GasBtn"));  // while it shows: nothing more, it still goes at 3 s
  game.Advance(1.05);
  EXPECT_FALSE(game.Shown("**/StartEngineWarning"));

  // Raises the warning afresh, with no time passing before the engine button is clicked, so its
  // disappearance cannot come from the timer.
  ASSERT_TRUE(game.Click("**/GasBtn"));
  ASSERT_TRUE(game.Click("**/EngineStateBtn"));
  EXPECT_FALSE(game.Shown("**/StartEngineWarning")) << "starting the engine clears it at once";
  EXPECT_TRUE(game.Vehicle()["engineRunning"]);
  EXPECT_EQ(game.Text("**/EngineStateBtn/enginetext"), "STOP ENGINE");
  EXPECT_EQ(game.Object("**/EngineStateBtn/engineicon")["imageColor"], json::array({0, 1, 0, 1}));
  // The gear text is refreshed as the game runs, so one step has to pass between the engine change
  // and the reading.
  game.Step(1);
  EXPECT_EQ(game.Text("**/GearText"), "D1");

  ASSERT_TRUE(game.Click("**/EngineStateBtn"));
  EXPECT_FALSE(game.Vehicle()["engineRunning"]);
  EXPECT_EQ(game.Text("**/EngineStateBtn/enginetext"), "START ENGINE");
  game.Step(1);
  EXPECT_EQ(game.Text("**/GearText"), "N");
}

TEST_F(RouteTest, ReverseIsRefusedDuringAGearChangeAndTheReadoutNeverShowsItAsForward) {
  RouteLevel game(dataDir, 1);
  game.StartEngine();
  ASSERT_TRUE(game.Send({{"cmd", "input"}, {"throttle", 1.0}})["ok"]);
  bool changing = false;
  // Goes one step at a time, since a gear change is brief and a larger stride could jump over it.
  // The limit of 1200 ends the loop if no shift comes, and the assertion below then reports it.
  for (int i = 0; i < 1200 && !changing; ++i) {
    game.Step(1);
    changing = game.Vehicle()["changingGear"];
  }
  ASSERT_TRUE(changing) << "the gearbox shifts up under full throttle";
  ASSERT_TRUE(game.Click("**/ReverseBtn"));
  EXPECT_TRUE(game.Shown("**/CantGoReverseWarning"));
  // The refusal must leave the direction at 1, forward, besides showing the warning.
  EXPECT_EQ(game.Vehicle()["direction"], 1);

  // The throttle sent earlier stays in force across steps, so it has to be set to 0 along with the
  // brake. The truck then slows to 0.5 or less before reverse is tried again, in at most 600
  // rounds of five steps.
  ASSERT_TRUE(game.Send({{"cmd", "input"}, {"throttle", 0.0}, {"brake", 1.0}})["ok"]);
  for (int i = 0; i < 600 && game.Vehicle()["speed"].get<float>() > 0.5F; ++i) {
    game.Step(5);
  }
  // Rules out the cause of the earlier refusal, so that the next click tests a reverse that ought
  // to be accepted.
  ASSERT_FALSE(game.Vehicle()["changingGear"]);
  ASSERT_TRUE(game.Click("**/ReverseBtn"));
  EXPECT_FALSE(game.Shown("**/CantGoReverseWarning")) << "a good reverse clears the warning";
  EXPECT_EQ(game.Vehicle()["direction"], -1);
  EXPECT_FALSE(game.Object("**/ReverseBtn")["interactable"]);
  EXPECT_EQ(game.Object("**/ReverseBtn/Text")["textColor"], json::array({1, 0, 0, 1}));
  game.Step(1);
  EXPECT_EQ(game.Text("**/GearText"), "R");

  // Releases the brake explicitly, because the 1.0 sent for stopping would otherwise still hold
  // the truck against the throttle.
  ASSERT_TRUE(game.Send({{"cmd", "input"}, {"throttle", 1.0}, {"brake", 0.0}})["ok"]);
  game.Advance(3.0);
  // std::stoi reads the leading number and throws if the text does not begin with one, so the
  // readout has to start with its signed speed.
  EXPECT_LT(std::stoi(game.Text("**/SpeedText")), 0) << "backwards reads below zero";

  ASSERT_TRUE(game.Click("**/ForwardBtn"));
  EXPECT_EQ(game.Vehicle()["direction"], 1);
  EXPECT_TRUE(game.Object("**/ReverseBtn")["interactable"]);
}

TEST_F(RouteTest, CameraViewAndAdjustmentWithAResetToTheTrucksValues) {
  RouteLevel game(dataDir, 1);
  // The truck's own distance and height are taken before a slider moves, as they are what the
  // reset must bring back.
  const json camera = game.Vehicle()["camera"];
  const float truckDistance = camera["distance"];
  const float truckHeight = camera["height"];

  // The order of the views is part of the check. The fourth click ends on ThirdPerson, where the
  // adjustment button shows, and the next block needs to click that button.
  const char* modes[] = {"Driver", "WheelView", "TopDown", "ThirdPerson"};
  for (const char* mode : modes) {
    ASSERT_TRUE(game.Click("**/CameraBtn"));
    EXPECT_EQ(game.Vehicle()["camera"]["mode"], mode);
    EXPECT_EQ(game.Shown("**/CameraAdjustmentObj"), std::string(mode) == "ThirdPerson") << mode;
  }

  ASSERT_TRUE(game.Click("**/CameraAdjustmentObj"));
  ASSERT_TRUE(game.Shown("**/CameraAdjustmentPopup"));
  char text[64];
  // Builds the expected label from the truck's distance with one decimal, so 12.34 would read
  // "12.3" followed by the smaller unit text.
  std::snprintf(text, sizeof text, "%.1f <size=20>meters</size>", truckDistance);
  EXPECT_EQ(game.Text("**/CameraDistanceText"), text);
  ASSERT_TRUE(
      game.Send({{"cmd", "slider"}, {"path", "**/CameraDistanceSlider"}, {"value", 32.0}})["ok"]);
  ASSERT_TRUE(
      game.Send({{"cmd", "slider"}, {"path", "**/CameraHeightSlider"}, {"value", 6.0}})["ok"]);
  EXPECT_FLOAT_EQ(game.Vehicle()["camera"]["distance"].get<float>(), 32.0F);
  EXPECT_EQ(game.Text("**/CameraHeightText"), "6.0 <size=20>meters</size>");
  // The ranges hold every truck's own values, so a reset can restore each.
  struct Value {
    const char* slider;
    double value;
  };
  // A slider clamps to its range, so a value beyond it would read back changed. The three numbers
  // are exact in binary, which lets the comparison be strict even if they pass through a float.
  for (const Value& v :
       {Value{"**/CameraDistanceSlider", 7.5}, Value{"**/CameraDistanceSlider", 45.0},
        Value{"**/CameraHeightSlider", 1.5}}) {
    ASSERT_TRUE(game.Send({{"cmd", "slider"}, {"path", v.slider}, {"value", v.value}})["ok"]);
    EXPECT_DOUBLE_EQ(game.Object(v.slider)["sliderValue"].get<double>(), v.value) << v.slider;
  }
  // The reset starts from the last slider values, 45.0 for distance and 1.5 for height, and has to
  // replace both.
  ASSERT_TRUE(game.Click("**/ResetCameraBtn"));
  EXPECT_FLOAT_EQ(game.Vehicle()["camera"]["distance"].get<float>(), truckDistance);
  EXPECT_FLOAT_EQ(game.Vehicle()["camera"]["height"].get<float>(), truckHeight);
  ASSERT_TRUE(game.Click("**/CloseCameraBtn"));
  EXPECT_FALSE(game.Shown("**/CameraAdjustmentPopup"));
}

TEST_F(RouteTest, HandbrakeBitesInTwoStepsWithItsSoundsAndTheBrakeLightFollowsThePedal) {
  RouteLevel game(dataDir, 1);
  ASSERT_TRUE(game.Press("**/HandbrakeBtn"));
  // The drag rises from 0.05 by 0.5 at the press itself and by another 0.5 on the next step,
  // giving 0.55 and then 1.05. Five more steps must add nothing while the button stays held.
  EXPECT_FLOAT_EQ(game.Vehicle()["drag"].get<float>(), 0.55F);
  EXPECT_FALSE(game.Object("**/VehicleBrakeAudioSource")["playing"]) << "no squeal at a standstill";
  game.Step(1);
  EXPECT_FLOAT_EQ(game.Vehicle()["drag"].get<float>(), 1.05F);
  game.Step(5);
  EXPECT_FLOAT_EQ(game.Vehicle()["drag"].get<float>(), 1.05F);
  ASSERT_TRUE(game.Release("**/HandbrakeBtn"));
  // Letting go removes both halves at once, back to 0.05, and starts the release sound on the
  // source that also plays the squeal.
  EXPECT_FLOAT_EQ(game.Vehicle()["drag"].get<float>(), 0.05F);
  json source = game.Object("**/VehicleBrakeAudioSource");
  EXPECT_EQ(source["clip"], "PressureRelease");
  EXPECT_TRUE(source["playing"]);
  EXPECT_FLOAT_EQ(source["volume"].get<float>(), 1.0F);

  game.StartEngine();
  ASSERT_TRUE(game.Send({{"cmd", "input"}, {"throttle", 1.0}})["ok"]);
  // The squeal needs a moving truck, unlike the first press at a standstill, so the truck is
  // brought to a speed of 8 first.
  for (int i = 0; i < 600 && game.Vehicle()["speed"].get<float>() < 8.0F; ++i) {
    game.Step(5);
  }
  ASSERT_TRUE(game.Press("**/HandbrakeBtn"));
  // The JSON is a snapshot, so the source has to be fetched again to see the clip and volume after
  // this press.
  source = game.Object("**/VehicleBrakeAudioSource");
  EXPECT_EQ(source["clip"], "Brake");
  EXPECT_TRUE(source["playing"]);
  EXPECT_FLOAT_EQ(source["volume"].get<float>(), 0.15F);
  ASSERT_TRUE(game.Release("**/HandbrakeBtn"));

  // The unlit colour is recorded here instead of being written out. The last check makes sure it
  // is not red, without which a lamp stuck on red would pass.
  const json up = game.Object("**/BrakeLamps")["materialColor"];
  ASSERT_TRUE(game.Press("**/BrakeBtn"));
  EXPECT_EQ(game.Object("**/BrakeLamps")["materialColor"], json::array({1, 0, 0, 1}));
  ASSERT_TRUE(game.Release("**/BrakeBtn"));
  EXPECT_EQ(game.Object("**/BrakeLamps")["materialColor"], up);
  EXPECT_NE(up, json::array({1, 0, 0, 1}));
}

TEST_F(RouteTest, DifficultyButtonsMarkTheChoiceAndStoreItAndRateOpensTheStorePage) {
  const json red = json::array({1, 0, 0, 1});
  const json white = json::array({1, 1, 1, 1});
  RouteLevel game(dataDir, 1);
  // The start marks the stored choice again.
  EXPECT_EQ(game.Object("**/HardBtn")["outlineColor"], red);
  EXPECT_EQ(game.Object("**/EasyBtn")["outlineColor"], white);
  ASSERT_TRUE(game.Click("**/PauseBtn"));
  struct Case {
    const char* button;
    const char* stored;
  };
  // Starting from Hard, the sequence Easy, Hard, Easy covers a change in both directions. Both
  // outlines are checked after a click, so the old choice must lose its red as the new one gains
  // it.
  for (const Case& c :
       {Case{"EasyBtn", "Easy"}, Case{"HardBtn", "Hard"}, Case{"EasyBtn", "Easy"}}) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(game.Click(std::string("**/PausePanel/Card/") + c.button));
    EXPECT_EQ(game.StringSetting("DifficultyLevel"), c.stored);
    const bool easy = std::string(c.stored) == "Easy";
    EXPECT_EQ(game.Object("**/EasyBtn")["outlineColor"], easy ? red : white);
    EXPECT_EQ(game.Object("**/HardBtn")["outlineColor"], easy ? white : red);
  }
  ASSERT_TRUE(game.Click("**/ResumeBtn"));
  ASSERT_TRUE(game.Teleport("FinalPoints/SeaPort/StopZone"));
  // The stop zone needs 2.0 s to fill, 0.01 per physics step of 0.02 s, so 2.1 s completes the
  // level. The ad that follows must be closed before the panel with the rating buttons appears.
  game.Advance(2.1);
  ASSERT_TRUE(game.CloseAdWithin(3.0));
  ASSERT_TRUE(game.UntilShown("**/LevelCompletePanel", 1.5));
  ASSERT_TRUE(game.Click("**/LevelCompletePanel/Card/RateUsBtn"));
  // Comparing the whole list shows that the page was opened once and that nothing else was opened
  // before it.
  EXPECT_EQ(game.Send({{"cmd", "urls"}})["opened"],
            json::array({"market://details?id=com.brimvale.trucksim"}));
  ASSERT_TRUE(game.Click("**/LevelCompletePanel/Card/DislikeBtn"));
  EXPECT_EQ(game.CountEvents("brimvalemode_01_dislike"), 1);
}

}  // namespace
}  // namespace bv::test
