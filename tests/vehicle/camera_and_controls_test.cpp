/*
 * Checks the follow camera and the on-screen driving controls against the truck of the physics
 * test scene. The camera tests set a mode and its distances, then compare the camera's pose with
 * the truck's, either straight after Snap or over a series of frames. The control tests press,
 * drag or hide on-screen widgets, or set their state directly, and read the outcome through the
 * registry, whose PlayerInput turns that shared state into steering, throttle and handbrake.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/steering_wheel_control.h"
#include "platform/vehicle/vehicle_registry.h"
#include "truck_fixture.h"

namespace bv::test {
namespace {

class CameraAndControls : public TruckFixture {
 protected:
  FollowCamera& Camera() {
    return *engine.FindPath(physics_test_scene::kCamera)->GetComponent<FollowCamera>();
  }
  // The clock moves first, so that the frame run after it has 1/60 s to work through.
  void Frame() {
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
};

TEST_F(CameraAndControls, SceneRegistryKnowsThePlayerVehicleAndCamera) {
  EXPECT_EQ(registry->activePlayerVehicle(), car);
  EXPECT_EQ(registry->activePlayerCamera(), &Camera());
  EXPECT_FALSE(car->engineRunning());
  EXPECT_TRUE(car->canControl());
  // Started here so that the check after registration shows the engine being switched off, not
  // merely never started.
  car->StartEngine();
  registry->RegisterPlayerVehicle(*car, false, false);
  EXPECT_FALSE(car->engineRunning()) << "registration leaves the engine off";
  EXPECT_FALSE(car->canControl());
  engine.FindPath(physics_test_scene::kCamera)->SetActive(false);
  EXPECT_EQ(registry->activePlayerCamera(), nullptr);
  // Comes last because the checks above need the truck. The registry must then return null and not
  // a pointer to a destroyed vehicle.
  engine.DestroyImmediate(*truck);
  EXPECT_EQ(registry->activePlayerVehicle(), nullptr);
}

TEST_F(CameraAndControls, NextModeWalksTheFourModesFromThirdPerson) {
  FollowCamera& cam = Camera();
  EXPECT_EQ(cam.mode(), CameraMode::ThirdPerson);
  const CameraMode order[] = {CameraMode::Driver, CameraMode::WheelView, CameraMode::TopDown,
                              CameraMode::ThirdPerson};
  for (CameraMode expected : order) {
    cam.NextMode();
    EXPECT_EQ(cam.mode(), expected);
    Frame();
  }
}

TEST_F(CameraAndControls, ThirdPersonSitsBehindAndAboveAtTheSetDistance) {
  FollowCamera& cam = Camera();
  cam.SetDistance(7.5F);
  cam.SetHeight(1.5F);
  cam.SetVerticalOffset(3.0F);
  cam.SetPitchAngle(1.0F);
  // No frame runs between the setters and the reading of the pose, so Snap alone has to bring the
  // camera to its place.
  cam.Snap();
  const glm::vec3 eye = cam.gameObject().WorldPosition();
  const glm::vec3 p = truck->WorldPosition();
  const glm::vec3 back = eye - p;
  // Distance is measured on the ground plane only; height and vertical offset add up separately to
  // 4.5 above the truck.
  EXPECT_NEAR(std::hypot(back.x, back.z), 7.5F, 0.05F);
  EXPECT_LT(back.z, 0.0F) << "behind a truck that faces +Z";
  EXPECT_NEAR(back.y, 1.5F + 3.0F, 0.05F);
  cam.SetMode(CameraMode::TopDown);
  cam.Snap();
  EXPECT_GT(cam.gameObject().WorldPosition().y, p.y + 20.0F);
  // Below -0.99 means the view is within about 8 degrees of straight down.
  EXPECT_LT(cam.gameObject().Forward().y, -0.99F);
}

// Physics steps at 50 Hz and frames come at 60: the truck is drawn between its last two
// steps and every camera mode follows that drawn pose, so the truck neither judders on
// screen nor against the camera.
TEST_F(CameraAndControls, EveryModeFollowsTheTruckAsItIsDrawn) {
  FollowCamera& cam = Camera();
  car->SetSemiAutomaticGear(true);
  car->StartEngine();
  Drive(1.0F);
  Steps(200);
  ASSERT_GT(car->speed(), 10.0F);
  for (CameraMode mode :
       {CameraMode::ThirdPerson, CameraMode::Driver, CameraMode::WheelView, CameraMode::TopDown}) {
    cam.SetMode(mode);
    // Two frames let the camera take up the new mode before the starting poses are read; otherwise
    // the jump between modes would count as judder.
    Frame();
    Frame();
    std::vector<float> moved;
    glm::vec3 lastTruck = truck->DrawnWorldPosition();
    glm::vec3 lastOffset = lastTruck - cam.gameObject().WorldPosition();
    // 24 frames last 0.4 s, in which 50 Hz physics makes only 20 steps. Some frames therefore get
    // no new step, and a truck drawn at its raw physics pose would stand still in them.
    for (int i = 0; i < 24; ++i) {
      Frame();
      const glm::vec3 now = truck->DrawnWorldPosition();
      const glm::vec3 offset = now - cam.gameObject().WorldPosition();
      moved.push_back(glm::length(now - lastTruck));
      // Each offset is compared with that of the frame before, so a slow drift passes and a sudden
      // jump between truck and camera fails.
      EXPECT_LT(glm::length(offset - lastOffset), 0.005F)
          << "mode " << static_cast<int>(mode) << " frame " << i;
      lastTruck = now;
      lastOffset = offset;
    }
    const auto [least, most] = std::minmax_element(moved.begin(), moved.end());
    // A frame without movement would make the least value 0. Even motion keeps the shortest move
    // above 80% of the longest.
    EXPECT_GT(*least, 0.8F * *most) << "mode " << static_cast<int>(mode);
  }
}

TEST_F(CameraAndControls, CameraSettingsAreClampedAndNonFiniteRefused) {
  FollowCamera& cam = Camera();
  cam.SetDistance(32.0F);
  // Follows a valid 32 so that the refusal can be seen: the earlier value stays, while a finite
  // value out of range, such as -4, is clamped.
  cam.SetDistance(std::nanf(""));
  EXPECT_EQ(cam.distance(), 32.0F);
  cam.SetDistance(-4.0F);
  EXPECT_EQ(cam.distance(), 1.0F);
  cam.SetHeight(INFINITY);
  EXPECT_EQ(cam.height(), 5.0F);
  cam.SetPitchAngle(120.0F);
  EXPECT_EQ(cam.pitchAngle(), 89.0F);
}

TEST_F(CameraAndControls, OnScreenWheelFollowsTheFingerAndSpringsBack) {
  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>();
  GameObject& wheelObject = canvas.AddChild("Steering");
  auto& rect = wheelObject.AddComponent<RectTransform>();
  rect.Place({0, 0}, {0, 0}, {0.5F, 0.5F}, {300, 225});
  rect.sizeDelta = {200, 200};
  auto& wheel = wheelObject.AddComponent<SteeringWheelControl>();
  wheel.Initialise();
  EXPECT_NEAR(wheel.screenCenter().x, 300.0F, 0.5F);
  // Canvas y runs up and screen y runs down, so 225 from the bottom is 495 from the top.
  EXPECT_NEAR(wheel.screenCenter().y, 720.0F - 225.0F, 0.5F);

  EXPECT_FALSE(wheel.PointerDown(1, {700, 400})) << "outside the wheel";
  // 75 pixels above the centre, inside the wheel's half size of 100. Grabbing at the top makes the
  // moves below quarter turns clockwise: right, bottom, left and top again.
  ASSERT_TRUE(wheel.PointerDown(1, {300, 420}));
  wheel.PointerMove(1, {375, 495});
  EXPECT_NEAR(wheel.angle(), 90.0F, 0.5F);
  EXPECT_NEAR(registry->onScreen().wheelAngle, 90.0F, 0.5F);
  wheel.PointerMove(1, {300, 570});
  wheel.PointerMove(1, {225, 495});
  wheel.PointerMove(1, {300, 420});
  // The turns add up across moves, and the fourth would reach 360 but stops at 270. An angle taken
  // from the finger's position alone would be back at 0.
  EXPECT_NEAR(wheel.angle(), 270.0F, 0.5F) << "held at full lock";
  // The wheel steers only while this type is selected. Full lock then gives a steer of 1.
  registry->SetMobileControllerType(MobileControllerType::SteeringWheel);
  EXPECT_NEAR(registry->PlayerInput().steer, 1.0F, 1e-4F);
  wheel.PointerUp(1);
  for (int i = 0; i < 40; ++i) {
    Frame();
  }
  // Compared exactly: the wheel must come to rest at 0 within 40 frames, about 0.67 s, not just
  // close to it.
  EXPECT_EQ(wheel.angle(), 0.0F);
  EXPECT_EQ(registry->onScreen().wheelAngle, 0.0F);

  rect.Place({1, 0}, {1, 0}, {0.5F, 0.5F}, {-300, 225});
  // Called after Place so that the centre follows the new anchor at the right edge, 1280 - 300 =
  // 980.
  wheel.RectMoved();
  EXPECT_NEAR(wheel.screenCenter().x, 1280.0F - 300.0F, 0.5F);
}

TEST_F(CameraAndControls, ControllerTypeDecidesWhereSteeringComesFrom) {
  OnScreenControlInput& ui = registry->onScreen();
  ui.gasHeld = true;
  // All steering sources are set at once with different results, so each steer value below shows
  // which one was read: -1 from the left button, 0.5 from the tilt, 0 from the wheel.
  ui.leftHeld = true;
  ui.tiltAngle = 15.0F;
  ui.wheelAngle = 0.0F;
  registry->SetMobileControllerType(MobileControllerType::TouchButtons);
  EXPECT_EQ(registry->PlayerInput().steer, -1.0F);
  EXPECT_EQ(registry->PlayerInput().throttle, 1.0F);
  registry->SetMobileControllerType(MobileControllerType::Tilt);
  EXPECT_NEAR(registry->PlayerInput().steer, 0.5F, 1e-5F);
  registry->SetMobileControllerType(MobileControllerType::SteeringWheel);
  EXPECT_EQ(registry->PlayerInput().steer, 0.0F);
  // Scripted input replaces the on-screen controls: throttle reads 0 although the gas button is
  // still held.
  registry->SetScriptedInput(DrivingInput{0.0F, 1.0F, 0.3F, true});
  EXPECT_EQ(registry->PlayerInput().throttle, 0.0F);
  EXPECT_TRUE(registry->PlayerInput().handbrake);
}

}  // namespace
}  // namespace bv::test

#include "platform/ui/button.h"
#include "platform/vehicle/on_screen_control_button.h"

namespace bv::test {
namespace {

TEST_F(CameraAndControls, OnScreenPedalsAreHeldWhileTheirButtonsAre) {
  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& gas = canvas.AddChild("Gas");
  // Kept inactive while the components are added, so that the control is already set to Gas when
  // the object becomes active.
  gas.SetActive(false);
  auto& button = gas.AddComponent<Button>();
  gas.AddComponent<OnScreenControlButton>().control = OnScreenControl::Gas;
  gas.SetActive(true);
  car->StartEngine();
  car->SetSemiAutomaticGear(true);
  ASSERT_TRUE(button.PointerDown());
  EXPECT_TRUE(registry->onScreen().gasHeld);
  EXPECT_EQ(registry->PlayerInput().throttle, 1.0F);
  // No scripted input is given here, so the held button alone has to move the truck.
  Steps(100);
  EXPECT_GT(car->speed(), 5.0F);
  gas.SetActive(false);  // a hidden pedal never sticks down
  EXPECT_FALSE(registry->onScreen().gasHeld);
}

}  // namespace
}  // namespace bv::test
