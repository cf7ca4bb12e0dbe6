/*
 * Runs the level's small screen components directly in an engine with a virtual clock, without
 * loading a level. A test attaches one component to an object under the fixture's canvas, changes
 * what it reads (a truck's transform, shared input or a finger position) and checks the object or
 * counters afterwards. Components that work per frame show a change once Frames has advanced the
 * clock and run the engine, so a check comes after a call to it. The steering wheel is the
 * exception, as pointer events drive it directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_state.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/rect_transform.h"
#include "platform/vehicle/steering_wheel_control.h"
#include "platform/vehicle/vehicle_registry.h"
#include "route/follow_player.h"
#include "route/play_keyboard.h"
#include "route/vehicle_angle.h"
#include "route/vehicle_position.h"
#include "route/zoom_in_out.h"

namespace bv {
namespace {

// Gives a test an engine with an empty scene and a canvas to hang elements on, so what moves or
// reacts was put there by the test itself.
class Indicators : public ::testing::Test {
 protected:
  Indicators() {
    engine.RegisterScene("ui", [](Scene&) {});
    engine.LoadSceneNow("ui");
    canvas = &engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto& rect = canvas->AddComponent<RectTransform>();
    // Anchors at opposite corners and a zero sizeDelta stretch the canvas rectangle over its whole
    // parent, which gives the elements below it a full-screen frame of reference.
    rect.Place({0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0});
    rect.sizeDelta = {0, 0};
  }
  // Anchors and pivot keep their defaults, so position counts from the middle of the canvas: the
  // wheel placed at (0, 0) further down is centred on screen point (640, 360).
  GameObject& Element(const std::string& name, glm::vec2 position, glm::vec2 size) {
    GameObject& o = canvas->AddChild(name);
    auto& rect = o.AddComponent<RectTransform>();
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
  }
  // The clock moves before the frame runs, so the frame sees a step of 1/60 s. Frames(200) is
  // therefore a little over 3.3 s of virtual time and does not depend on real time.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(1.0 / 60.0);
      engine.RunFrame();
    }
  }

  // The clock has to stay declared before the engine: members are initialised in declaration order
  // and destroyed in reverse, and the engine is built from the clock.
  VirtualClock clock;
  Engine engine{clock};
  GameObject* canvas = nullptr;
};

TEST_F(Indicators, PositionMarkerFollowsTheOffsetAndStopsAtEachEdge) {
  struct Case {
    float truckX;
    float multipleof;
    float expected;
  };
  // The marker's x is the truck's x offset from the final point times multipleof, limited to 105
  // either way. So -50 times 2 gives -100, while 30 times 10 gives 300 and stops at 105.
  const Case cases[] = {
      {0.0F, 1.0F, 0.0F},       {40.0F, 1.0F, 40.0F},    {200.0F, 1.0F, 105.0F},
      {-200.0F, 1.0F, -105.0F}, {-50.0F, 2.0F, -100.0F}, {30.0F, 10.0F, 105.0F},
  };
  GameObject& marker = Element("VehiclePosition", {0, 0}, {30, 30});
  auto& position = marker.AddComponent<VehiclePosition>();
  GameObject& truck = engine.CreateObject("Truck");
  GameObject& finalPoint = engine.CreateObject("FinalPoint");
  // The final point lies away from the origin so that a marker using the truck's plain world x
  // would fail. The differing y and z values must have no influence on the result.
  finalPoint.SetWorldPosition({500.0F, 0.0F, 20.0F});
  position.SetTarget(&truck, &finalPoint);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.truckX);
    position.multipleof = c.multipleof;
    truck.SetWorldPosition({500.0F + c.truckX, 3.0F, -70.0F});
    Frames(1);
    const glm::vec2 at = marker.GetComponent<RectTransform>()->anchoredPosition;
    EXPECT_FLOAT_EQ(at.x, c.expected);
    EXPECT_FLOAT_EQ(at.y, VehiclePosition::kHeight);
  }
}

/// Degrees about the screen axis, in -180..180.
float Roll(const GameObject& o) {
  // The remainder is taken to the nearest multiple of 360, so 270 comes out as -90 and 330 as -30.
  // Without this, a reading of 270 would fail against an expected -90.
  return std::remainder(EulerDegreesFromQuat(o.local().rotation).z, 360.0F);
}

TEST_F(Indicators, AngleArrowTurnsAgainstTheHeadingAndWaitsForItsTarget) {
  GameObject& arrow = Element("VehicleAngle", {0, 0}, {60, 60});
  auto& angle = arrow.AddComponent<VehicleAngle>();
  GameObject& truck = engine.CreateObject("Truck");
  // The truck is turned before it becomes the target, so the arrow's 0 in the next check shows
  // that it waits and not that there was nothing to follow.
  truck.SetWorldRotation(QuatFromEulerDegrees({0.0F, 90.0F, 0.0F}));
  Frames(1);
  EXPECT_FLOAT_EQ(Roll(arrow), 0.0F) << "no target yet";
  angle.SetTarget(&truck);
  Frames(1);
  // The arrow's roll is the negated heading: 90 degrees gives -90, and -30 gives 30.
  EXPECT_NEAR(Roll(arrow), -90.0F, 1e-3F);
  truck.SetWorldRotation(QuatFromEulerDegrees({0.0F, -30.0F, 0.0F}));
  Frames(1);
  EXPECT_NEAR(Roll(arrow), 30.0F, 1e-3F);
}

TEST_F(Indicators, ZoomEasesTowardsFullSizeInFocusAndBackToEightTenthsOutside) {
  GameObject& element = Element("Zoom", {0, 0}, {40, 40});
  element.AddComponent<ZoomInOut>();
  // The focus area is 100 wide around x 300, so it spans 250 to 350. The 40-wide element at 0
  // starts outside it, is moved to its centre and then to -300, outside again.
  GameObject& focus = Element("InFocus", {300, 0}, {100, 100});
  focus.SetTag(ZoomInOut::kFocusTag);
  // With 5 % of the gap closed per frame, 0.95 to the power of 200 leaves about 0.00004 of it,
  // well inside the tolerance.
  Frames(200);
  EXPECT_NEAR(element.local().scale.x, ZoomInOut::kOutScale, 1e-3F);
  // The zoom works on x and y; z is expected to be exactly 0, not a value that is still easing.
  EXPECT_FLOAT_EQ(element.local().scale.z, 0.0F);

  element.GetComponent<RectTransform>()->anchoredPosition = {300, 0};
  Frames(1);
  const float first = element.local().scale.x;
  // 5 % of the way per frame: no jump.
  EXPECT_NEAR(first, 0.8F + 0.05F * 0.2F, 1e-3F);
  Frames(200);
  EXPECT_GT(element.local().scale.x, 0.99F);
  // The easing approaches full size from below and must not overshoot it.
  EXPECT_LE(element.local().scale.x, 1.0F);

  element.GetComponent<RectTransform>()->anchoredPosition = {-300, 0};
  Frames(200);
  EXPECT_NEAR(element.local().scale.y, ZoomInOut::kOutScale, 1e-3F);
}

TEST_F(Indicators, FollowerCopiesItsTargetOnlyOnceToldTo) {
  GameObject& volume = engine.CreateObject("TToggle");
  auto& follow = volume.AddComponent<FollowPlayer>();
  GameObject& truck = engine.CreateObject("Truck");
  truck.SetWorldPosition({10.0F, 2.0F, -4.0F});
  truck.SetWorldRotation(QuatFromEulerDegrees({0.0F, 45.0F, 0.0F}));
  Frames(1);
  EXPECT_EQ(volume.WorldPosition(), glm::vec3(0.0F));
  follow.SetTarget(&truck);
  Frames(1);
  // The comparison is exact after a single frame, so the follower takes over the position outright
  // and does not glide towards it.
  EXPECT_EQ(volume.WorldPosition(), truck.WorldPosition());
  EXPECT_NEAR(EulerDegreesFromQuat(volume.WorldRotation()).y, 45.0F, 1e-3F);
}

TEST_F(Indicators, KeyboardShortcutsTapOnlyTheVisibleControl) {
  // The test keeps a share in the input state that it hands to the engine as a service, so the
  // writes below reach the component through that service.
  auto input = std::make_shared<InputState>();
  engine.SetService<InputState>(input);
  int pauses = 0;
  int resumes = 0;
  int cameras = 0;
  int handbrakeDowns = 0;
  int handbrakeUps = 0;
  GameObject& pause = Element("PauseBtn", {0, 0}, {100, 100});
  pause.AddComponent<Button>().AddClickListener([&] { ++pauses; });
  GameObject& resume = Element("ResumeBtn", {0, 0}, {100, 100});
  resume.AddComponent<Button>().AddClickListener([&] { ++resumes; });
  resume.SetActive(false);
  GameObject& camera = Element("CameraBtn", {0, 0}, {100, 100});
  camera.AddComponent<Button>().AddClickListener([&] { ++cameras; });
  GameObject& handbrake = Element("HandbrakeBtn", {0, 0}, {100, 100});
  auto& handbrakeButton = handbrake.AddComponent<Button>();
  handbrakeButton.AddPressListener([&] { ++handbrakeDowns; });
  handbrakeButton.AddReleaseListener([&] { ++handbrakeUps; });
  int brakeLights = 0;
  GameObject& brake = Element("BrakeBtn", {0, 0}, {100, 100});
  brake.AddComponent<Button>().AddPressListener([&] { ++brakeLights; });
  GameObject& adBreak = Element("AdBreakPanel", {0, 0}, {100, 100});
  adBreak.SetActive(false);

  GameObject& keys = engine.CreateObject("PlayKeyboard");
  auto& keyboard = keys.AddComponent<PlayKeyboard>();
  keyboard.PauseButton = pause;
  keyboard.ResumeButton = resume;
  keyboard.CameraButton = camera;
  keyboard.HandbrakeButton = handbrake;
  keyboard.BrakeButton = brake;
  keyboard.Blockers = {ObjectRef(adBreak)};
  // One frame with idle input comes first, so the changes below are seen as new presses.
  Frames(1);

  // Presses are counters and the handbrake is a level. One increment must give one click although
  // two frames run, and a held handbrake must give one press until it is let go.
  ++input->pausePresses;
  ++input->cameraPresses;
  input->handbrake = true;
  Frames(2);
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(cameras, 1);
  EXPECT_EQ(handbrakeDowns, 1) << "held, not repeated";
  input->handbrake = false;
  Frames(1);
  EXPECT_EQ(handbrakeUps, 1);
  input->brake = 0.4F;  // a half-pulled trigger is no pedal press
  Frames(1);
  EXPECT_EQ(brakeLights, 0);
  // The pedal counts as pressed somewhere above 0.4, and holding it at 1.0 for two frames lights
  // the brake once.
  input->brake = 1.0F;
  Frames(2);
  EXPECT_EQ(brakeLights, 1);
  input->brake = 0.0F;

  // Paused: Esc is the resume button; the hidden pause button is never pressed.
  pause.SetActive(false);
  // The same press counter now has to reach the other button, since the pause button is inactive.
  resume.SetActive(true);
  ++input->pausePresses;
  Frames(1);
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(resumes, 1);

  // Nothing hidden or covered acts: a finished run, or an ad break on screen.
  resume.SetActive(false);
  camera.GetComponent<Button>()->interactable = false;
  ++input->pausePresses;
  ++input->cameraPresses;
  Frames(1);
  camera.GetComponent<Button>()->interactable = true;
  pause.SetActive(true);
  adBreak.SetActive(true);
  ++input->pausePresses;
  ++input->cameraPresses;
  input->handbrake = true;
  Frames(1);
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(resumes, 1);
  EXPECT_EQ(cameras, 1);
  EXPECT_EQ(handbrakeDowns, 1);
}

TEST_F(Indicators, TheOnScreenWheelTurnsWithTheFingerThatHoldsIt) {
  VehicleRegistry& registry = InstallVehicles(engine);
  GameObject& wheel = Element("Steering", {0, 0}, {300, 300});
  wheel.AddComponent<Image>();
  auto& control = wheel.AddComponent<SteeringWheelControl>();
  // No frame runs in this test, so the control is set up by hand before the router delivers
  // pointer events.
  control.Initialise();
  PointerRouter router(engine);
  // A finger on the wheel's rim at the top, dragged a quarter turn clockwise to the right.
  ASSERT_TRUE(router.Down(7, {640.0F, 240.0F}));
  EXPECT_TRUE(control.held());
  router.Move(7, {740.0F, 260.0F});
  router.Move(7, {760.0F, 360.0F});
  EXPECT_NEAR(registry.onScreen().wheelAngle, 90.0F, 1.0F);
  router.Move(8, {640.0F, 480.0F});  // another finger moves nothing
  EXPECT_NEAR(registry.onScreen().wheelAngle, 90.0F, 1.0F);
  router.Up(7, {760.0F, 360.0F});
  EXPECT_FALSE(control.held());
  // The wheel covers x from 490 to 790, so a touch at 100 hits nothing and the router reports that
  // by returning false.
  EXPECT_FALSE(router.Down(9, {100.0F, 100.0F})) << "off the wheel";
}

}  // namespace
}  // namespace bv
