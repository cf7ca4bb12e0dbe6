/*
 * Runs the desktop loop on a virtual X display and feeds it made-up SDL events. A hook at the
 * start of each frame pushes events by frame number and also records the InputState, so the record
 * at index n - 1 belongs to frame n and shows events pushed one frame earlier at the latest. The
 * checks after the loop rely on that offset. The second test points DISPLAY at a server that does
 * not exist and expects the dedicated return code.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_capture.h"
#include "platform/ui/button.h"
#include "platform/ui/input_state.h"
#include "platform/ui/slider.h"
#include "test_scene.h"
#include "xvfb_display.h"

namespace bv {
namespace {

// SDL copies the event into its queue, so the address of this local parameter is enough.
void Push(SDL_Event e) {
  SDL_PushEvent(&e);
}

SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = 0;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = 0;
  }
  return e;
}

// Only the scancode is filled in; the key symbol stays zero, so the loop must go by physical keys.
SDL_Event Key(Uint32 type, SDL_Scancode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, hence the callers' divisions
// by 1280 and 720.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class DesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = &test::SharedDisplay(); }
  void SetUp() override {
    // Without a display the tests are skipped and not failed, and the scene is not loaded.
    if (!display_->available()) {
      GTEST_SKIP() << display_->why();
    }
    engine.RegisterScene("Drawing", test::BuildDrawingTestScene);
    engine.LoadSceneNow("Drawing");
  }
  static test::XvfbDisplay* display_;
  SystemClock clock;
  // Built after clock, which it is constructed with.
  Engine engine{clock};
};
test::XvfbDisplay* DesktopTest::display_ = nullptr;

TEST_F(DesktopTest, KeysMouseAndTwoFingersReachTheGame) {
  auto* button = engine.FindPath("Canvas/PlayBtn")->GetComponent<Button>();
  int clicks = 0;
  button->AddClickListener([&clicks] { ++clicks; });
  auto* slider = engine.FindPath("Canvas/CameraDistanceSlider")->GetComponent<Slider>();
  std::vector<InputState> seen;
  bool heldDuringTwoFingers = false;
  int frame = 0;
  engine.AddFrameStartHook([&] {
    ++frame;
    // Events pushed now are read at the start of the next frame.
    switch (frame) {
      case 2:
        Push(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
        Push(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
        Push(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
        Push(Key(SDL_KEYDOWN, SDL_SCANCODE_C));
        break;
      case 4:
        Push(Key(SDL_KEYUP, SDL_SCANCODE_W));
        Push(Key(SDL_KEYUP, SDL_SCANCODE_A));
        Push(Key(SDL_KEYUP, SDL_SCANCODE_SPACE));
        Push(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
        break;
      case 6:
        // Press and release arrive in the same frame and still have to make one click.
        Push(Mouse(SDL_MOUSEBUTTONDOWN, 1180, 670));
        Push(Mouse(SDL_MOUSEBUTTONUP, 1180, 670));
        break;
      case 8:
        // Gas held by one finger on the button while another drags the slider.
        Push(Finger(SDL_FINGERDOWN, 11, 1180.0F / 1280.0F, 670.0F / 720.0F));
        Push(Finger(SDL_FINGERDOWN, 12, 40.0F / 1280.0F, 685.0F / 720.0F));
        Push(Finger(SDL_FINGERMOTION, 12, 200.0F / 1280.0F, 685.0F / 720.0F));
        break;
      case 10:
        // Finger 11 is still down here; the other finger's press and drag must not have released
        // the button.
        heldDuringTwoFingers = button->isHeld();
        Push(Finger(SDL_FINGERUP, 12, 200.0F / 1280.0F, 685.0F / 720.0F));
        Push(Finger(SDL_FINGERUP, 11, 1180.0F / 1280.0F, 670.0F / 720.0F));
        break;
      default:
        break;
    }
    if (auto* in = engine.GetService<InputState>()) {
      seen.push_back(*in);
    }
  });
  DesktopOptions options;
  // The last events are pushed in frame 10, which leaves frames to read them before the loop ends.
  options.maxFrames = 13;
  options.vsync = false;
  options.audio = false;
  ASSERT_EQ(RunDesktop(engine, options), 0);
  ASSERT_GE(seen.size(), 12U);
  // Frame 3 read the key presses of frame 2.
  EXPECT_EQ(seen[2].throttle, 1.0F);
  EXPECT_EQ(seen[2].steer, -1.0F);
  EXPECT_TRUE(seen[2].handbrake);
  EXPECT_EQ(seen[2].cameraPresses, 1U);
  EXPECT_EQ(seen[4].throttle, 0.0F);
  EXPECT_FALSE(seen[4].handbrake);
  EXPECT_EQ(seen[4].pausePresses, 1U);
  EXPECT_EQ(clicks, 2);  // the mouse tap and the lifted finger, which was still on it
  EXPECT_TRUE(heldDuringTwoFingers);
  EXPECT_NEAR(slider->value, 0.9F, 0.02F);
  EXPECT_FALSE(button->isHeld());
  // The window's capture is gone with the window.
  std::string error;
  EXPECT_FALSE(engine.GetService<FrameCapture>()->Capture(engine, 64, 64, error));
}

TEST_F(DesktopTest, NoDisplayGivesTheDistinctCode) {
  const std::string saved = std::getenv("DISPLAY");
  // A video subsystem still running would keep its connection to the old display and never look at
  // the new DISPLAY value.
  SDL_Quit();
  setenv("DISPLAY", ":9999", 1);
  DesktopOptions options;
  options.maxFrames = 1;
  EXPECT_EQ(RunDesktop(engine, options), kDesktopUnavailable);
  // The variable belongs to the whole process, so later tests need it back.
  setenv("DISPLAY", saved.c_str(), 1);
  SDL_Quit();
}

}  // namespace
}  // namespace bv
