// How the training ground reads on screen, from the cameras the player has: straight down
// over the level's bay and from behind the truck at its start. Set BV_GROUND_SHOTS to a
// folder to keep the pictures.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "core/game_config.h"
#include "modes/approach_play_handler.h"
#include "modes/training_mode_play_handler.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/frame_capture.h"
#include "platform/render/png_io.h"
#include "scenes/mode_level_roots.h"
#include "scenes/training_env.h"
#include "tests/render/offscreen_capture_test.h"
#include "tests/render/xvfb_display.h"

namespace bv::test {
namespace {

const std::string kContent = std::string(BRIMVALE_SOURCE_DIR) + "/content";

struct Shot {
  const char* mode;
  int level;
  bool night;
};

class GroundLookTest : public OffscreenCaptureTest {
 protected:
  void SetUp() override {
    OffscreenCaptureTest::SetUp();
    if (!Ready()) {
      return;
    }
    auto config = std::make_shared<GameConfig>();
    config->SetContentDir(kContent);
    engine.SetService(config);
    levels = CheckpointLevelsOf(engine);
    ASSERT_NE(levels, nullptr);
  }

  // The ground with one level shown and a camera placed by `place`.
  void Load(const Shot& shot) {
    engine.environment().skybox = shot.night ? training_env::kNightSky : training_env::kDaySky;
    engine.environment().sunIntensity = shot.night ? 0.2F : 1.0F;
    if (shot.night) {
      engine.environment().ambientColor = {0.18F, 0.2F, 0.3F, 1.0F};
    }
    RegisterTrainingEnvResources(engine);
    engine.RegisterScene("Ground", [this, shot](Scene& scene) {
      GameObject& env = scene.CreateRoot(training_env::kResource);
      BuildTrainingEnv(env, *levels, shot.night);
      GameObject& handler = scene.CreateRoot("Handler");
      ModePlayHandler* h = nullptr;
      if (std::string(shot.mode) == "trainingmode") {
        h = &handler.AddComponent<TrainingModePlayHandler>();
      } else if (std::string(shot.mode) == "parkingmode") {
        h = &handler.AddComponent<ParkingModePlayHandler>();
      } else {
        h = &handler.AddComponent<AdvTrainingModePlayHandler>();
      }
      BuildModeLevelRoots(engine, shot.mode, *levels->ForMode(shot.mode), handler, *h, nullptr,
                          ObjectRef());
      handler.FindChild("Level " + std::to_string(shot.level))->SetActive(true);
      GameObject& cam = scene.CreateRoot("Camera");
      cam.AddComponent<Camera>().farClip = 600.0F;
    });
    ASSERT_TRUE(engine.LoadSceneNow("Ground"));
    level = &(*levels->ForMode(shot.mode))[static_cast<std::size_t>(shot.level - 1)];
  }

  RgbaImage Take(const std::string& name, glm::vec3 at, glm::vec3 euler) {
    GameObject* cam = engine.FindPath("Camera");
    cam->local().position = at;
    cam->local().rotation = QuatFromEulerDegrees(euler);
    std::string error;
    auto img = capture_->Capture(engine, 1280, 720, error);
    EXPECT_TRUE(img) << error;
    if (!img) {
      return {};
    }
    if (const char* dir = std::getenv("BV_GROUND_SHOTS")) {
      std::filesystem::create_directories(dir);
      WritePng(std::filesystem::path(dir) / (name + ".png"), *img, error);
    }
    return *img;
  }

  VirtualClock clock;
  Engine engine{clock};
  const CheckpointLevels* levels = nullptr;
  const CheckpointLevel* level = nullptr;
};

template <typename Match>
int Count(const RgbaImage& img, int x0, int y0, int x1, int y1, Match match) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = img.At(x, y);
      n += match(p[0], p[1], p[2]) ? 1 : 0;
    }
  }
  return n;
}

float MeanLuma(const RgbaImage& img, int y0, int y1) {
  double sum = 0.0;
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.At(x, y);
      sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
    }
  }
  return static_cast<float>(sum / ((y1 - y0) * img.width));
}

bool Green(int r, int g, int b) {
  return g > 170 && r < 150 && b < 170;
}
bool Yellow(int r, int g, int b) {
  return r > 190 && g > 150 && b < 90;
}
// Concrete or asphalt: a grey, neither black nor white.
bool Paving(int r, int g, int b) {
  return std::abs(r - g) < 20 && std::abs(g - b) < 28 && r > 25 && r < 200;
}

// From straight above the bay, as the top-down camera sees it: the stop box glows green in
// the middle of grey paving, by day and by night.
TEST_F(GroundLookTest, TopDownShowsTheGlowingBayOnPaving) {
  for (const Shot shot : {Shot{"parkingmode", 6, false}, Shot{"parkingmode", 6, true},
                          Shot{"trainingmode", 5, false}}) {
    SCOPED_TRACE(std::string(shot.mode) + " " + std::to_string(shot.level) +
                 (shot.night ? " night" : " day"));
    Load(shot);
    // As when the final checkpoint has become the next one.
    engine.FindPath("Handler/Level " + std::to_string(shot.level) + "/FinalCheckpoint")
        ->SetActive(true);
    const glm::vec2 bay = level->final.box.pose.position;
    const RgbaImage img = Take(std::string(shot.mode) + std::to_string(shot.level) +
                                   (shot.night ? "_night" : "") + "_topdown",
                               {bay.x, 35.0F, bay.y}, {90.0F, 0.0F, 0.0F});
    ASSERT_EQ(img.width, 1280);
    EXPECT_GT(Count(img, 440, 160, 840, 560, Green), 400);
    EXPECT_GT(Count(img, 0, 0, 1280, 720, Paving), 1280 * 720 / 3);
  }
}

// From behind the truck at its start, as the third-person camera sees it: the first gate's
// yellow arrow stands out ahead, and at night the lamps keep the pad from going black.
TEST_F(GroundLookTest, ThirdPersonSeesTheFirstGateAhead) {
  for (const Shot shot : {Shot{"trainingmode", 1, false}, Shot{"trainingmode", 1, true},
                          Shot{"parkingmode", 3, false}, Shot{"trainingmode", 2, false}}) {
    SCOPED_TRACE(std::string(shot.mode) + " " + std::to_string(shot.level) +
                 (shot.night ? " night" : " day"));
    Load(shot);
    const float a = glm::radians(level->start.heading);
    const glm::vec2 fwd{std::sin(a), std::cos(a)};
    const glm::vec2 eye = level->start.position - fwd * 12.0F;
    const RgbaImage img = Take(std::string(shot.mode) + std::to_string(shot.level) +
                                   (shot.night ? "_night" : "") + "_behind",
                               {eye.x, 5.0F, eye.y}, {8.0F, level->start.heading, 0.0F});
    ASSERT_EQ(img.width, 1280);
    EXPECT_GT(Count(img, 0, 0, 1280, 720, Yellow), 60);
    EXPECT_GT(MeanLuma(img, 400, 720), shot.night ? 18.0F : 60.0F);
  }
}

}  // namespace
}  // namespace bv::test
