/*
 * Draws test scenes offscreen at 1280×720 and judges the pictures by single pixels and by counts
 * of matching pixels in a rectangle. Every test has its own engine and scene, while the capture
 * and its renderer are shared by the suite, so scene changes end with the test but GL objects live
 * on. The usual pattern is to change the environment, a material, a pose or a widget and take
 * another Shot(). The pixel positions depend on the picture size and the scene's layout, so
 * changing either means revising them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "assets/road_scene.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_capture.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/png_io.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "test_scene.h"
#include "tests/render/offscreen_capture_test.h"
#include "xvfb_display.h"

namespace bv {
namespace {

class ScreenshotTest : public test::OffscreenCaptureTest {
 protected:
  void SetUp() override {
    OffscreenCaptureTest::SetUp();
    // A skip or a failed assertion in the base SetUp only returns from that function, so this one
    // has to check before it goes on.
    if (!Ready()) {
      return;
    }
    engine.RegisterScene("Drawing", test::BuildDrawingTestScene);
    engine.LoadSceneNow("Drawing");
  }
  // Does not advance the clock, so two shots in one test differ by what the test changed in
  // between. A failure is recorded with EXPECT, because ASSERT needs a void function, and a
  // default image is returned.
  RgbaImage Shot() {
    std::string error;
    auto img = capture_->Capture(engine, 1280, 720, error);
    EXPECT_TRUE(img) << error;
    return img ? *img : RgbaImage{};
  }

  VirtualClock clock;
  Engine engine{clock};
};

struct Rgb {
  int r, g, b;
};

Rgb At(const RgbaImage& img, int x, int y) {
  const std::uint8_t* p = img.At(x, y);
  return {p[0], p[1], p[2]};
}

// The tolerance applies to each channel separately: {230, 26, 26} with 12 accepts red from 218 to
// 242 and green and blue from 14 to 38.
void ExpectNear(const RgbaImage& img, int x, int y, Rgb want, int tolerance, const char* what) {
  const Rgb got = At(img, x, y);
  EXPECT_TRUE(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
              std::abs(got.b - want.b) <= tolerance)
      << what << " at (" << x << "," << y << "): got " << got.r << "," << got.g << "," << got.b
      << " want " << want.r << "," << want.g << "," << want.b;
}

// The right and bottom edges are exclusive, so (20, 20) to (120, 80) is 6000 pixels. The predicate
// is a plain function pointer, so a lambda passed here cannot capture.
int CountPixels(const RgbaImage& img, int x0, int y0, int x1, int y1, bool (*match)(Rgb)) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      n += match(At(img, x, y)) ? 1 : 0;
    }
  }
  return n;
}

TEST_F(ScreenshotTest, NoonSceneWithItsUi) {
  const RgbaImage img = Shot();
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);
  std::string error;
  WritePng(BRIMVALE_BINARY_DIR "/render_noon.png", img, error);

  // Sky at the top, away from the UI: a daylight blue.
  const Rgb sky = At(img, 1000, 110);
  EXPECT_GT(sky.b, 180);
  EXPECT_GT(sky.b, sky.r + 40);
  // The lit red box in the middle: red, and brighter than it would be in shade.
  const Rgb box = At(img, 640, 400);
  EXPECT_GT(box.r, 170);
  EXPECT_LT(box.g, 70);
  // Corner image anchored top-left at (20, 20), 100×60.
  ExpectNear(img, 70, 50, {0, 0, 255}, 8, "corner image");
  // Five pixels past the image's right edge, compared with a point below the image instead of a
  // fixed colour; the wide tolerance allows for the background varying between the two heights.
  ExpectNear(img, 125, 50, At(img, 125, 140), 30, "right of the corner image is background");
  // Half-filled bar at the bottom centre: yellow on the left half only.
  ExpectNear(img, 540, 685, {255, 255, 0}, 8, "filled part");
  EXPECT_LT(At(img, 760, 685).b + 0, 200);
  // Yellow needs red and green both high, so one of them being lower is enough, whatever shows
  // there.
  EXPECT_FALSE(At(img, 760, 685).r > 240 && At(img, 760, 685).g > 240) << "unfilled part";
  // Button anchored bottom-right.
  ExpectNear(img, 1180, 670, {255, 255, 255}, 8, "button");
  // The rich-text title is drawn in lime.
  const int lime =
      CountPixels(img, 340, 10, 940, 90, [](Rgb c) { return c.g > 200 && c.r < 90 && c.b < 90; });
  // Counted over 600 × 80 pixels, so the check does not depend on where exactly each glyph lands.
  EXPECT_GT(lime, 1500);
}

TEST_F(ScreenshotTest, MidnightIsDarkAndLampsGlow) {
  engine.environment().skybox = "MidNight";
  engine.environment().sunIntensity = 0.2F;
  engine.environment().ambientColor = {0.1F, 0.1F, 0.15F, 1.0F};
  auto* truck = engine.FindPath("Truck")->GetComponent<MeshRenderer>();
  truck->material->emission = {1.0F, 0.9F, 0.6F, 1.0F};
  const RgbaImage img = Shot();
  std::string error;
  WritePng(BRIMVALE_BINARY_DIR "/render_midnight.png", img, error);
  const Rgb sky = At(img, 1000, 110);
  // A sum over three channels: below 90 means an average below 30.
  EXPECT_LT(sky.r + sky.g + sky.b, 90);
  const Rgb ground = At(img, 300, 600);
  EXPECT_LT(ground.r + ground.g + ground.b, 150);
  // The glowing material stands out of the night.
  const Rgb lamp = At(img, 640, 400);
  EXPECT_GT(lamp.r, 220);
  EXPECT_GT(lamp.g, 150);
}

TEST_F(ScreenshotTest, ButtonLooksAndMissingSpriteShowAPlaceholder) {
  auto* button = engine.FindPath("Canvas/PlayBtn")->GetComponent<Button>();
  button->interactable = false;
  auto* corner = engine.FindPath("Canvas/Corner")->GetComponent<Image>();
  corner->sprite = "NoSuchSprite";
  // White, so that the tint leaves the placeholder's magenta as it is; a tint without red would
  // fail the match below.
  corner->color = glm::vec4(1.0F);
  const RgbaImage img = Shot();
  // Greyed and half transparent over the ground.
  const Rgb disabled = At(img, 1180, 670);
  // Clearly darker than the enabled button's 255, while the lower bound keeps it from passing as
  // nearly black.
  EXPECT_LT(disabled.r, 215);
  EXPECT_GT(disabled.r, 120);
  const int magenta =
      CountPixels(img, 20, 20, 120, 80, [](Rgb c) { return c.r > 200 && c.g < 50 && c.b > 200; });
  EXPECT_GT(magenta, 1000) << "placeholder checker";
  button->interactable = true;
  // Called on the button directly, without any input event; the look must follow in the next shot.
  button->PointerDown();
  ExpectNear(Shot(), 1180, 670, {199, 199, 199}, 10, "pressed button is darker");
  button->PointerUp();
  ExpectNear(Shot(), 1180, 670, {255, 255, 255}, 8, "released");
}

TEST_F(ScreenshotTest, EveryQualityPresetDraws) {
  for (int level = 0; level <= 5; ++level) {
    SCOPED_TRACE(level);
    engine.environment().qualityLevel = level;
    const RgbaImage img = Shot();
    const Rgb box = At(img, 640, 400);
    // Looser than the 170 and 70 of the noon test, leaving room for shading to differ between
    // presets, while the UI check keeps its tolerance of 8.
    EXPECT_GT(box.r, 150);
    EXPECT_LT(box.g, 80);
    ExpectNear(img, 70, 50, {0, 0, 255}, 8, "UI stays sharp at every preset");
  }
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// A suite of its own, so it gets a separate capture. The inherited SetUp still loads the drawing
// scene first, and the test then loads the road.
class RoadSceneShot : public ScreenshotTest {};

TEST_F(RoadSceneShot, GeneratedRoadLevelDraws) {
  engine.RegisterScene("Road", [](Scene& s) { assets::BuildRoadScene(s); });
  engine.LoadSceneNow("Road");
  engine.environment().qualityLevel = 4;
  const RgbaImage img = Shot();
  std::string error;
  WritePng(BRIMVALE_BINARY_DIR "/render_road.png", img, error);
  // The counters belong to the shot just taken, so they must be read before another one.
  EXPECT_GT(capture_->renderer().stats().meshesDrawn, 20);
  EXPECT_GT(capture_->renderer().stats().meshesCulled, 20) << "chunks out of view are skipped";
  EXPECT_LT(capture_->renderer().stats().triangles, 60000);
  // Sky above the hills, the HUD's green pedal at the bottom right.
  const Rgb sky = At(img, 640, 60);
  EXPECT_GT(sky.b, sky.r);
  const Rgb gas = At(img, 1175, 585);
  EXPECT_GT(gas.g, gas.r + 60);
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

TEST_F(ScreenshotTest, LampMaterialKeepsItsColourAtNightAndFollowsChanges) {
  engine.environment().skybox = "MidNight";
  engine.environment().sunIntensity = 0.2F;
  engine.environment().ambientColor = {0.1F, 0.1F, 0.15F, 1.0F};
  auto* truck = engine.FindPath("Truck")->GetComponent<MeshRenderer>();
  // Taken before the material turns unlit, to show that the later brightness comes from that flag
  // and not from the scene.
  const Rgb dim = At(Shot(), 640, 400);
  EXPECT_LT(dim.r, 120) << "a lit red surface is dim at night";
  truck->material->unlit = true;
  ExpectNear(Shot(), 640, 400, {230, 26, 26}, 12, "the lamp shows its own colour");
  // The shared material changes every user at once: the brake released.
  truck->material->color = {0.3F, 0.0F, 0.0F, 1.0F};
  // 0.3 × 255 is 76.5, hence 77: an unlit colour reaches the screen without the night's dimming.
  ExpectNear(Shot(), 640, 400, {77, 0, 0}, 12, "released brake colour");
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

TEST_F(ScreenshotTest, SunDiscAtNoonOnly) {
  GameObject* cam = engine.FindPath("Camera");
  // The light travels along the sun's forward axis, so the way to the sun is the opposite one.
  const glm::vec3 toSun = -engine.FindPath("Sun")->Forward();
  // The left-handed variant turns +Z towards the target, which puts the sun at the picture's
  // centre, (640, 360). The up vector must not be parallel to that direction.
  cam->local().rotation = glm::quatLookAtLH(toSun, glm::vec3(0, 1, 0));
  // Hides the UI, so nothing can cover the centre pixel.
  engine.FindPath("Canvas")->SetActive(false);
  const Rgb noon = At(Shot(), 640, 360);
  EXPECT_GT(noon.r + noon.g + noon.b, 3 * 235) << "the sun's disc in the middle";
  engine.environment().skybox = "MidNight";
  engine.environment().sunIntensity = 0.2F;
  const Rgb night = At(Shot(), 640, 360);
  EXPECT_LT(night.r + night.g + night.b, 120) << "no sun at midnight";
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

bool Red(Rgb c) {
  return c.r > 150 && c.g < 80 && c.b < 80;
}

// Bodies between physics steps are drawn at their drawn pose, and so is a camera: what the
// renderer shows is the drawn world, not the simulated one.
TEST_F(ScreenshotTest, MeshesAndTheCameraAreDrawnAtTheirDrawnPoses) {
  GameObject* truck = engine.FindPath("Truck");
  GameObject* camera = engine.FindPath("Camera");
  ASSERT_TRUE(Red(At(Shot(), 640, 400)));
  const glm::vec3 aside{6.0F, 0.0F, 0.0F};
  // The drawn pose is given in world space, so the offset is added to the current position.
  truck->SetDrawnPose(truck->WorldPosition() + aside, truck->WorldRotation());
  const RgbaImage shifted = Shot();
  EXPECT_FALSE(Red(At(shifted, 640, 400)));
  EXPECT_GT(CountPixels(shifted, 800, 300, 1280, 500, Red), 2000) << "drawn to the right";
  // Shifted by the same 6 units, the camera has the truck in its old place relative to it, so the
  // red returns to (640, 400).
  camera->SetDrawnPose(camera->WorldPosition() + aside, camera->WorldRotation());
  EXPECT_TRUE(Red(At(Shot(), 640, 400))) << "a camera moved with it sees it where it was";
  // Moving the object from code ends its drawn pose; the camera's stays.
  truck->local().position.z += 0.01F;
  EXPECT_FALSE(Red(At(Shot(), 640, 400)));
}

// A window compiles only what its first frame draws with; the rest is built after it.
TEST_F(ScreenshotTest, ProgramsBuiltOnFirstUseDrawTheSamePicture) {
  std::string error;
  auto lazy = GlRenderer::Create(false, error, GlRenderer::Shaders::OnFirstUse);
  ASSERT_TRUE(lazy) << error;
  // Creating the renderer this way must build nothing; the first capture below pays for what it
  // uses.
  EXPECT_EQ(lazy->stats().programsBuilt, 0);
  GlFrameCapture capture(*lazy);
  const auto day = capture.Capture(engine, 1280, 720, error);
  ASSERT_TRUE(day) << error;
  EXPECT_TRUE(Red(At(*day, 640, 400)));
  ExpectNear(*day, 70, 50, {0, 0, 255}, 8, "UI");
  EXPECT_EQ(lazy->stats().programsBuilt, 5) << "no stars by day";
  // Builds only what is left: five programs from the daylight picture plus one make six.
  ASSERT_TRUE(lazy->BuildPrograms(error)) << error;
  EXPECT_EQ(lazy->stats().programsBuilt, 6);
  EXPECT_EQ(capture_->renderer().stats().programsBuilt, 6) << "built at once by default";
}

TEST_F(ScreenshotTest, AProgramThatDoesNotBuildIsReportedAndLeftOut) {
  Shot();  // the capture's context is current
  GlProgram broken;
  broken.Define("no_such.vert", "ui.frag");
  // The first use is what tries to build the program; the failure is not fatal and shows in the
  // checks that follow.
  broken.Use();
  EXPECT_FALSE(broken.built());
  // OpenGL silently ignores a uniform set at location -1, so callers need no special case for a
  // program that failed.
  EXPECT_EQ(broken.Uniform("uScreen"), -1);
  std::string error;
  EXPECT_FALSE(broken.Ensure(error));
  EXPECT_NE(error.find("no_such.vert"), std::string::npos) << error;
  // Starts at a value that is not a program name, so the 0 below must come from GL and means no
  // program is bound.
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  EXPECT_TRUE(Red(At(Shot(), 640, 400))) << "the renderer still draws";
}

}  // namespace
}  // namespace bv
