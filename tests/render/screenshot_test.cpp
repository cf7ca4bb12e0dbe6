#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_capture.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/png_io.h"
#include "test_scene.h"
#include "xvfb_display.h"

namespace bv {
namespace {

class ScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = new test::XvfbDisplay(); }
  static void TearDownTestSuite() {
    capture_.reset();
    delete display_;
  }
  void SetUp() override {
    if (!display_->available()) {
      GTEST_SKIP() << display_->why();
    }
    if (!capture_) {
      std::string error;
      capture_ = OffscreenFrameCapture::Create(error);
      ASSERT_TRUE(capture_) << error;
    }
    engine.RegisterScene("Drawing", test::BuildDrawingTestScene);
    engine.LoadSceneNow("Drawing");
  }
  RgbaImage Shot() {
    std::string error;
    auto img = capture_->Capture(engine, 1280, 720, error);
    EXPECT_TRUE(img) << error;
    return img ? *img : RgbaImage{};
  }

  static test::XvfbDisplay* display_;
  static std::unique_ptr<OffscreenFrameCapture> capture_;
  VirtualClock clock;
  Engine engine{clock};
};

test::XvfbDisplay* ScreenshotTest::display_ = nullptr;
std::unique_ptr<OffscreenFrameCapture> ScreenshotTest::capture_;

TEST_F(ScreenshotTest, WritesPicture) {
  RgbaImage img = Shot();
  std::string error;
  ASSERT_TRUE(WritePng(BRIMVALE_BINARY_DIR "/render_test_shot.png", img, error)) << error;
}

}  // namespace
}  // namespace bv
