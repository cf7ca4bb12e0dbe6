#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/frame_capture.h"
#include "tests/render/xvfb_display.h"

namespace bv::test {

/// Base of the tests that draw offscreen: skipped without an X display, one offscreen GL
/// capture per suite (made in the first test, freed after the last). A fixture's own SetUp
/// calls this one first and returns when the test was skipped or failed.
class OffscreenCaptureTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { capture_.reset(); }
  void SetUp() override {
    if (!SharedDisplay().available()) {
      GTEST_SKIP() << SharedDisplay().why();
    }
    if (!capture_) {
      std::string error;
      capture_ = OffscreenFrameCapture::Create(error);
      ASSERT_TRUE(capture_) << error;
    }
  }
  bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

  inline static std::unique_ptr<OffscreenFrameCapture> capture_;
};

}  // namespace bv::test
