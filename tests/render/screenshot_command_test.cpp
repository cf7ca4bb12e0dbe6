/*
 * Sends JSON requests to the screenshot command through its registry and checks the replies and
 * the files on disk. SetUp loads the drawing test scene, registers the command and empties a
 * folder of the test's own, so the file count in the first test starts from zero. The second test
 * sends requests that must be refused.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/automation/command_registry.h"
#include "platform/automation/screenshot_command.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/render/png_io.h"
#include "test_scene.h"
#include "xvfb_display.h"

namespace bv {
namespace {

class ScreenshotCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::SharedDisplay().available()) {
      // Leaves SetUp at once, and the test body is not run, so nothing below needs a fallback for
      // a missing display.
      GTEST_SKIP() << test::SharedDisplay().why();
    }
    engine.RegisterScene("Drawing", test::BuildDrawingTestScene);
    engine.LoadSceneNow("Drawing");
    AddScreenshotCommand(commands, engine);
    // One folder per test: ctest runs the tests of this fixture in parallel processes.
    dir = std::filesystem::path(BRIMVALE_BINARY_DIR) / "screenshot_command" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an earlier run left behind; a stale file would upset the count of directory
    // entries.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  CommandReply Run(const nlohmann::json& request) {
    return (*commands.Find("screenshot"))(request);
  }

  VirtualClock clock;
  Engine engine{clock};
  // Declared after the engine, so the registry and its command are destroyed before the engine
  // they were set up with.
  CommandRegistry commands;
  std::filesystem::path dir;
};

TEST_F(ScreenshotCommandTest, WritesA1280x720PngWithoutAdvancingTime) {
  const auto file = dir / "shot.png";
  const double before = engine.time().realTime;
  CommandReply reply = Run({{"cmd", "screenshot"}, {"file", file.string()}});
  ASSERT_TRUE(reply.ok) << reply.error;
  // Exact comparison is right here: the value must be untouched, not merely close.
  EXPECT_EQ(engine.time().realTime, before);
  std::string error;
  auto img = ReadPng(file, error);
  ASSERT_TRUE(img) << error;
  EXPECT_EQ(img->width, 1280);
  EXPECT_EQ(img->height, 720);
  EXPECT_EQ(img->At(70, 50)[2], 255);  // the blue corner image
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary left";
}

TEST_F(ScreenshotCommandTest, RefusesBadRequests) {
  // In order: no file, a file that is not a string, a wrong extension, a folder that does not
  // exist, and an empty name.
  for (const nlohmann::json& bad :
       {nlohmann::json{{"cmd", "screenshot"}}, nlohmann::json{{"cmd", "screenshot"}, {"file", 5}},
        nlohmann::json{{"cmd", "screenshot"}, {"file", (dir / "shot.jpg").string()}},
        nlohmann::json{{"cmd", "screenshot"}, {"file", (dir / "missing" / "shot.png").string()}},
        nlohmann::json{{"cmd", "screenshot"}, {"file", ""}}}) {
    CommandReply reply = Run(bad);
    EXPECT_FALSE(reply.ok) << bad.dump();
    EXPECT_FALSE(reply.error.empty());
  }
  // The name has the right extension but belongs to a directory, so checking the extension alone
  // would not refuse it.
  std::filesystem::create_directories(dir / "folder.png");
  EXPECT_FALSE(Run({{"cmd", "screenshot"}, {"file", (dir / "folder.png").string()}}).ok);
}

}  // namespace
}  // namespace bv
