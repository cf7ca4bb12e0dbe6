// Drawn pictures of the cosmetics: the flag cloth shows its flag the right way up and the
// right way round, and a close-up of flag, eagle and driver is written for a look.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "core/cosmetics_catalogue.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/frame_capture.h"
#include "platform/render/light.h"
#include "platform/render/png_io.h"
#include "scenes/truck_cosmetics.h"
#include "tests/render/offscreen_capture_test.h"
#include "vehicle/flag_cloth.h"
#include "vehicle/flag_material.h"
#include "xvfb_display.h"

namespace bv::test {
namespace {

class CosmeticsLook : public OffscreenCaptureTest {
 protected:
  void SetUp() override {
    OffscreenCaptureTest::SetUp();
    if (!Ready()) {
      return;
    }
    RegisterCosmeticTextures(engine);
    // Seen from the truck's right (+x), looking across it; the sun behind the camera.
    GameObject& cam = engine.CreateObject("Camera");
    cam.local().position = {6.0F, 1.4F, 0.0F};
    cam.local().rotation = QuatFromEulerDegrees({0.0F, -90.0F, 0.0F});
    cam.AddComponent<Camera>().fieldOfView = 40.0F;
    GameObject& sun = engine.CreateObject("Sun");
    sun.local().rotation = QuatFromEulerDegrees({35.0F, -100.0F, 0.0F});
    sun.AddComponent<Light>().shadows = false;
  }
  GameObject& Flag(int index) {
    GameObject& flag = engine.CreateObject("Flag");
    flag.local().position = {0.0F, 0.0F, 0.7F};
    BuildTruckFlag(flag, 2.0F);
    auto* cloth = flag.FindChild("Cloth")->GetComponent<FlagCloth>();
    // Streaming straight behind the pole, broadside to the camera.
    cloth->wind = {0.0F, 0.0F, -9.0F};
    cloth->breeze = glm::vec3(0.0F);
    EXPECT_TRUE(ShowCountryFlag(*SharedFlagMaterial(engine), index));
    return flag;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      clock.Advance(1.0 / 60.0);
      engine.RunFrame();
    }
  }
  RgbaImage Shot() {
    std::string error;
    auto img = capture_->Capture(engine, 1280, 720, error);
    EXPECT_TRUE(img) << error;
    return img ? *img : RgbaImage{};
  }

  VirtualClock clock;
  Engine engine{clock};
};

// Centre of the pixels that `match` picks, and how many there are.
template <typename Match>
glm::vec3 Where(const RgbaImage& img, Match match) {
  glm::vec3 sum{0.0F};
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.At(x, y);
      if (match(p[0], p[1], p[2])) {
        sum += glm::vec3(static_cast<float>(x), static_cast<float>(y), 1.0F);
      }
    }
  }
  return sum.z > 0.0F ? glm::vec3(sum.x / sum.z, sum.y / sum.z, sum.z) : sum;
}

TEST_F(CosmeticsLook, TheClothShowsItsFlagUprightWithTheHoistAtThePole) {
  Flag(0);  // India: saffron over white over green
  Run(120);
  RgbaImage india = Shot();
  const glm::vec3 saffron = Where(
      india, [](int r, int g, int b) { return r > 150 && g > 70 && g < r - 40 && b < g - 30; });
  const glm::vec3 green =
      Where(india, [](int r, int g, int b) { return g > 60 && g > r + 30 && g > b + 30; });
  ASSERT_GT(saffron.z, 300.0F) << "the flag is drawn";
  ASSERT_GT(green.z, 300.0F);
  EXPECT_LT(saffron.y, green.y) << "saffron is the top stripe";

  engine.FindPath("Flag")->SetActive(false);
  ShowCountryFlag(*SharedFlagMaterial(engine), 9);  // France: blue at the pole, red at the fly
  Run(2);
  std::string error;
  const RgbaImage france = Shot();
  const glm::vec3 blue = Where(
      france, [](int r, int g, int b) { return b > 90 && b > r + 60 && b > g + 50 && r < 60; });
  const glm::vec3 red =
      Where(france, [](int r, int g, int b) { return r > 140 && r > g + 80 && r > b + 60; });
  EXPECT_EQ(blue.z, 0.0F) << "the hidden flag is not drawn";
  engine.FindPath("Flag")->SetActive(true);
  Run(60);
  const RgbaImage shown = Shot();
  const glm::vec3 blueShown = Where(
      shown, [](int r, int g, int b) { return b > 90 && b > r + 60 && b > g + 50 && r < 60; });
  const glm::vec3 redShown =
      Where(shown, [](int r, int g, int b) { return r > 140 && r > g + 80 && r > b + 60; });
  ASSERT_GT(blueShown.z, 300.0F);
  ASSERT_GT(redShown.z, 300.0F);
  // The chrome pole below the cloth: light, grey, in the lower part of the picture.
  RgbaImage lower = shown;
  std::fill(lower.pixels.begin(), lower.pixels.begin() + std::ptrdiff_t{4} * 1280 * 540,
            std::uint8_t{0});
  const glm::vec3 pole = Where(lower, [](int r, int g, int b) {
    return r > 170 && std::abs(r - g) < 12 && std::abs(b - g) < 20;
  });
  ASSERT_GT(pole.z, 50.0F);
  EXPECT_LT(std::abs(blueShown.x - pole.x), std::abs(redShown.x - pole.x))
      << "the hoist stripe sits at the pole";
  (void)red;
  WritePng(BRIMVALE_BINARY_DIR "/cosmetics_flag_france.png", shown, error);
}

TEST_F(CosmeticsLook, FlagEagleAndDriverTogether) {
  Flag(6);
  GameObject& eagle = engine.CreateObject("MyEagle");
  eagle.local().position = {0.0F, 2.3F, -2.6F};
  BuildEagle(eagle);
  GameObject& driver = engine.CreateObject("VehicleDriver");
  driver.local().position = {0.0F, 0.3F, 2.8F};
  BuildDriverFigure(driver);
  Run(400);  // into the eagle's wing beats
  const RgbaImage img = Shot();
  const glm::vec3 brown =
      Where(img, [](int r, int g, int b) { return r > 40 && r < 140 && g < r - 15 && b < g; });
  EXPECT_GT(brown.z, 500.0F) << "the eagle is drawn";
  std::string error;
  EXPECT_TRUE(WritePng(BRIMVALE_BINARY_DIR "/cosmetics_close_up.png", img, error)) << error;
}

}  // namespace
}  // namespace bv::test
