/*
 * Runs the physics viewer scene and checks it three ways: by component state after scripted input,
 * by the pixels of an offscreen capture, and inside the desktop loop with a key event from SDL.
 * Game time moves only when a test advances the virtual clock by 1/60 s, so results do not depend
 * on how fast the machine draws. The fixture's tests write straight into an InputState they
 * registered themselves, while the window test builds its own engine and lets RunDesktop run the
 * frames.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "assets/physics_scene_visuals.h"
#include "platform/desktop/desktop.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_capture.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/png_io.h"
#include "platform/ui/input_state.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "scenarios/physics_test_scene.h"
#include "xvfb_display.h"

namespace bv {
namespace {

class PhysicsViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered before the scene loads, so the service is already there for anything that looks
    // it up; the pointer refers to the instance given to the engine.
    input = &engine.SetService(std::make_shared<InputState>());
    assets::RegisterPhysicsTestViewer(engine);
    ASSERT_TRUE(engine.LoadSceneNow("PhysicsTestViewer"));
  }
  // The clock moves before the frame runs, so that frame sees the step; Frames(120) is two seconds
  // of game time.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(1.0 / 60.0);
      engine.RunFrame();
    }
  }
  GameObject& Find(std::string_view path) {
    GameObject* o = engine.FindPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }

  // Must stay above the engine, which is constructed from it: members are built in this order and
  // destroyed in reverse.
  VirtualClock clock;
  Engine engine{clock};
  InputState* input = nullptr;
};

TEST_F(PhysicsViewerTest, KeysDriveTheTruckAndSwitchTheCamera) {
  Frames(5);
  auto* car = Find(physics_test_scene::kTruck).GetComponent<CarController>();
  ASSERT_NE(car, nullptr);
  EXPECT_FALSE(car->engineRunning());
  input->throttle = 1.0F;
  Frames(120);
  EXPECT_TRUE(car->engineRunning());
  EXPECT_GT(car->speed(), 3.0F);
  EXPECT_NE(Find("ViewerUI/Speed").GetComponent<Text>()->text.find("SPEED</color> "),
            std::string::npos);
  auto* follow = Find(physics_test_scene::kCamera).GetComponent<FollowCamera>();
  const CameraMode before = follow->mode();
  // A counter, not a flag: one increment is one press, and a single frame must be enough to change
  // the mode.
  ++input->cameraPresses;
  Frames(1);
  EXPECT_NE(follow->mode(), before);
}

TEST_F(PhysicsViewerTest, ScreenshotShowsSkyTruckAndUi) {
  if (!test::SharedDisplay().available()) {
    GTEST_SKIP() << test::SharedDisplay().why();
  }
  Frames(40);  // traffic spawns, the camera settles behind the truck
  std::string error;
  auto capture = OffscreenFrameCapture::Create(error);
  ASSERT_TRUE(capture) << error;
  auto img = capture->Capture(engine, 1280, 720, error);
  ASSERT_TRUE(img) << error;
  // Written before the pixel checks, so the picture is there to look at when one fails; a failed
  // write does not fail the test.
  WritePng(BRIMVALE_BINARY_DIR "/render_physics_test_scene.png", *img, error);
  const std::uint8_t* sky = img->At(640, 150);
  EXPECT_GT(sky[2], 170);
  EXPECT_GT(sky[2], sky[0] + 40);
  // The rig in the middle: the red cab just ahead of the sunlit trailer.
  auto count = [&](int x0, int y0, int x1, int y1, auto&& match) {
    // The right and bottom edges are exclusive: (560, 360) to (720, 450) covers 160 × 90 = 14400
    // pixels, of which the cab needs more than 250.
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        n += match(img->At(x, y)) ? 1 : 0;
      }
    }
    return n;
  };
  EXPECT_GT(count(560, 360, 720, 450,
                  [](const std::uint8_t* p) { return p[0] > 150 && p[1] < 60 && p[2] < 60; }),
            250);
  EXPECT_GT(count(560, 420, 720, 600,
                  [](const std::uint8_t* p) { return p[0] > 170 && p[1] > 170 && p[2] > 170; }),
            4000);
  // Camera button at the bottom right, yellow rich text at the top left.
  const std::uint8_t* button = img->At(1082, 632);  // clear of the label
  EXPECT_GT(button[2], 150);
  EXPECT_LT(button[0], 90);
  int yellow = 0;
  for (int y = 30; y < 90; ++y) {
    for (int x = 30; x < 200; ++x) {
      const std::uint8_t* p = img->At(x, y);
      yellow += (p[0] > 200 && p[1] > 200 && p[2] < 80) ? 1 : 0;
    }
  }
  EXPECT_GT(yellow, 300);
  EXPECT_GT(capture->renderer().stats().meshesDrawn, 5);
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// The viewer in a real window: keys pressed through SDL drive the truck.
TEST(PhysicsViewerWindow, KeyboardDrivesTheTruckInAWindow) {
  if (!test::SharedDisplay().available()) {
    GTEST_SKIP() << test::SharedDisplay().why();
  }
  VirtualClock clock;
  Engine engine{clock};
  assets::RegisterPhysicsTestViewer(engine);
  ASSERT_TRUE(engine.LoadSceneNow("PhysicsTestViewer"));
  int frame = 0;
  engine.AddFrameStartHook([&] {
    ++frame;
    // RunDesktop owns the loop, so the hook is where time advances; without this the truck would
    // get no time to move in.
    clock.Advance(1.0 / 60.0);  // one frame of game time per drawn frame
    if (frame == 3) {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.scancode = SDL_SCANCODE_UP;
      // No key-up event follows, so the key stays held for the remaining frames, roughly two and a
      // half seconds of game time.
      SDL_PushEvent(&e);
    }
  });
  DesktopOptions options;
  // Ends the loop by itself, as nothing in the test closes the window.
  options.maxFrames = 150;
  options.vsync = false;
  options.audio = false;
  ASSERT_EQ(RunDesktop(engine, options), 0);
  auto* car = engine.FindPath(physics_test_scene::kTruck)->GetComponent<CarController>();
  EXPECT_TRUE(car->engineRunning());
  EXPECT_GT(car->speed(), 2.0F);
}

}  // namespace
}  // namespace bv
