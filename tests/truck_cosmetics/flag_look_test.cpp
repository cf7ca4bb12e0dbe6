/*
 * Checks that the cosmetics catalogue, the drawn pictures and the shared flag material agree with
 * one another. The picture tests draw the atlas and wheel skins in memory and compare mean or
 * single-pixel colours, so no reference images are needed. The material tests run an engine with a
 * log sink that collects errors, then choose flags and read the result from the material, the
 * automation driver or the texture library. Flag indices are positions in the catalogue list and
 * also pick the design.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "assets/cosmetic_textures.h"
#include "core/cosmetics_catalogue.h"
#include "platform/automation/automation_driver.h"
#include "platform/automation/ui_commands.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture_library.h"
#include "scenes/truck_cosmetics.h"
#include "vehicle/flag_material.h"

namespace bv::test {
namespace {

using nlohmann::json;

// Maps bytes to 0..1; 0 and 255 become exactly 0 and 1, which is why the alpha checks below can
// use equality.
glm::vec4 Pixel(const RgbaImage& image, int x, int y) {
  const std::uint8_t* p = image.At(x, y);
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0F;
}

// Mean colour of a rectangle of a picture, pixels.
glm::vec4 Mean(const RgbaImage& image, glm::ivec2 from, glm::ivec2 size) {
  // The rectangle must lie inside the image and must not be empty, since the sum is divided by its
  // area.
  glm::vec4 sum{0.0F};
  for (int y = from.y; y < from.y + size.y; ++y) {
    for (int x = from.x; x < from.x + size.x; ++x) {
      sum += Pixel(image, x, y);
    }
  }
  return sum / static_cast<float>(size.x * size.y);
}

// Mean colour of a flag design, sampled densely.
glm::vec4 DesignMean(int index) {
  glm::vec4 sum{0.0F};
  constexpr int kN = 96;
  for (int y = 0; y < kN; ++y) {
    for (int x = 0; x < kN; ++x) {
      // Samples the middle of each of 96 by 96 squares, from 0.5 / 96 to 95.5 / 96, so none falls
      // on the border of the design.
      sum += assets::FlagColourAt(
          index, {(static_cast<float>(x) + 0.5F) / kN, (static_cast<float>(y) + 0.5F) / kN});
    }
  }
  return sum / static_cast<float>(kN * kN);
}

TEST(FlagLook, EveryFlagsScaleAndOffsetFrameItsOwnDesignInTheAtlas) {
  const auto flags = CountryFlags();
  ASSERT_GE(flags.size(), 12U);
  // Each list position is used as a design number, so the list may not be longer than the set of
  // designs.
  ASSERT_LE(flags.size(), static_cast<std::size_t>(assets::kFlagDesignCount));
  assets::FlagAtlasLayout layout;
  layout.columns = flag_atlas::kColumns;
  layout.rows = flag_atlas::kRows;
  layout.cell = {flag_atlas::kCellWidth, flag_atlas::kCellHeight};
  layout.flag = {flag_atlas::kFlagWidth, flag_atlas::kFlagHeight};
  layout.count = static_cast<int>(flags.size());
  const RgbaImage atlas = assets::DrawFlagAtlas(layout);
  // The catalogue's scales and offsets are fractions of the atlas, so they frame the right pixels
  // only if the drawn size matches the constants.
  ASSERT_EQ(atlas.width, flag_atlas::kWidth);
  ASSERT_EQ(atlas.height, flag_atlas::kHeight);

  std::vector<glm::vec4> means;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    const CountryFlagInfo& f = flags[i];
    SCOPED_TRACE(std::string(f.name));
    EXPECT_EQ(f.clothTexture, flag_atlas::kTexture);
    // The texture window the cloth shows, in atlas pixels.
    const glm::vec2 from = f.offset * glm::vec2(atlas.width, atlas.height);
    const glm::vec2 size = f.scale * glm::vec2(atlas.width, atlas.height);
    // Checked in pixels, because the scale's own ratio also depends on the shape of the atlas.
    EXPECT_NEAR(size.x / size.y, 1.5F, 1e-3F) << "flags are 3:2";
    // Rounded before the conversion, because ivec2 cuts off the fraction: 299.99 would become 299
    // and shift the window by a pixel.
    const glm::vec4 shown = Mean(atlas, glm::ivec2(glm::round(from)), glm::ivec2(glm::round(size)));
    const glm::vec4 design = DesignMean(static_cast<int>(i));
    // The design is also sampled directly, without the atlas; the tolerance covers the different
    // sampling grids.
    EXPECT_LT(glm::length(shown - design), 0.03F) << "the window shows another picture";
    // Strong red and blue with almost no green is taken as the sign that this index has no design.
    EXPECT_FALSE(design.r > 0.9F && design.g < 0.1F && design.b > 0.9F) << "no design drawn";
    // Holds just the earlier flags, so each pair is compared once.
    for (const glm::vec4& other : means) {
      EXPECT_GT(glm::length(design - other), 0.02F) << "two flags look the same";
    }
    means.push_back(design);
  }
}

TEST(FlagLook, SkinsAreSixDistinctRoundWheels) {
  ASSERT_EQ(SteeringWheelSkins().size(), 6U);
  EXPECT_EQ(kFreeSteeringWheelSkin, 5);
  std::vector<glm::vec4> rims;
  for (int i = 0; i < kSteeringWheelSkinCount; ++i) {
    SCOPED_TRACE(i);
    // With 128 pixels the half size is 64, so radius 0.84 is 53.76 pixels; rounded to 54, the rim
    // sample lands at x = 10.
    const RgbaImage skin = assets::DrawSteeringWheelSkin(i, 128);
    // This corner pixel is about 88 pixels from the centre, well outside a circle of radius 64.
    EXPECT_EQ(Pixel(skin, 2, 2).a, 0.0F) << "transparent outside the rim";
    EXPECT_EQ(Pixel(skin, 64, 64).a, 1.0F) << "the hub";
    // Left of the rim at nine o'clock (radius 0.84 of the half size).
    const glm::vec4 rim = Pixel(skin, 64 - 54, 64);
    EXPECT_EQ(rim.a, 1.0F);
    for (const glm::vec4& other : rims) {
      EXPECT_GT(glm::length(rim - other), 0.05F) << "two skins share a rim";
    }
    rims.push_back(rim);
  }
}

// Collects error messages in place of the normal log, so tests can demand exactly one error or
// none.
class FlagMaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = SetLogSink([this](LogLevel level, std::string_view, std::string_view m) {
      if (level == LogLevel::Error) {
        errors.emplace_back(m);
      }
    });
  }
  // The sink captures this fixture, so it must be replaced before the fixture is destroyed or a
  // later log call would use a dead object.
  void TearDown() override { SetLogSink(previous); }

  LogSink previous;
  std::vector<std::string> errors;
  VirtualClock clock;
  Engine engine{clock};
};

TEST_F(FlagMaterialTest, OneMaterialForEveryFlagAndEverySceneShowsTheChosenFlag) {
  // Filled by the scene builders when each scene loads, so an entry may be read only after its
  // LoadSceneNow.
  GameObject* clothes[2] = {};
  engine.RegisterScene("Main", [&clothes](Scene& s) {
    GameObject& flag = s.CreateRoot("Flag");
    BuildTruckFlag(flag);
    clothes[0] = flag.FindChild("Cloth");
  });
  engine.RegisterScene("Play", [&clothes](Scene& s) {
    GameObject& flag = s.CreateRoot("Flag");
    BuildTruckFlag(flag);
    clothes[1] = flag.FindChild("Cloth");
  });
  ASSERT_TRUE(engine.LoadSceneNow("Main"));
  // The material is held by its own pointer, so the test need not touch the first scene's object
  // after the second scene loads.
  const MaterialPtr menu = clothes[0]->GetComponent<MeshRenderer>()->material;
  ASSERT_TRUE(ShowCountryFlag(*menu, 6));
  ASSERT_TRUE(engine.LoadSceneNow("Play"));
  const MaterialPtr level = clothes[1]->GetComponent<MeshRenderer>()->material;
  // Compares pointers, so a second material with equal values would fail; the choice carries over
  // only because both scenes use the same one.
  EXPECT_EQ(menu, level);
  EXPECT_EQ(level, SharedFlagMaterial(engine));
  EXPECT_EQ(level->textureOffset, CountryFlags()[6].offset) << "chosen in the menu, flown here";

  AutomationDriver driver(engine, clock, 1.0 / 60.0);
  AddUiCommands(driver, engine);
  const json reply = driver.DescribeObject(*clothes[1]);
  EXPECT_EQ(reply["materialName"], "FlagMaterial");
  EXPECT_EQ(reply["materialTexture"], std::string(flag_atlas::kTexture));
  EXPECT_EQ(reply["textureScale"], json({CountryFlags()[6].scale.x, CountryFlags()[6].scale.y}));
  EXPECT_EQ(reply["textureOffset"], json({CountryFlags()[6].offset.x, CountryFlags()[6].offset.y}));
}

TEST_F(FlagMaterialTest, AFlagNumberOutsideTheListLeavesTheFlagAsItWasAndIsLogged) {
  Material m;
  // Starts from a valid choice, so a refused call that cleared or reset the material would be
  // noticed.
  ASSERT_TRUE(ShowCountryFlag(m, 2));
  const Material before = m;
  // One below the range, the first number past the end, and one far beyond it.
  for (const int index : {-1, static_cast<int>(CountryFlags().size()), 1000}) {
    // Cleared for each index so that the count below belongs to this call alone.
    errors.clear();
    EXPECT_FALSE(ShowCountryFlag(m, index));
    EXPECT_EQ(m.textureOffset, before.textureOffset);
    EXPECT_EQ(m.texture, before.texture);
    ASSERT_EQ(errors.size(), 1U) << index;
    EXPECT_NE(errors[0].find(std::to_string(index)), std::string::npos);
  }
}

TEST_F(FlagMaterialTest, EveryCosmeticPictureIsRegisteredUnderItsCatalogueName) {
  RegisterCosmeticTextures(engine);
  auto* library = engine.GetService<TextureLibrary>();
  ASSERT_NE(library, nullptr);
  std::vector<std::string> names{std::string(flag_atlas::kTexture)};
  for (const CountryFlagInfo& f : CountryFlags()) {
    names.emplace_back(f.sprite);
  }
  for (const SteeringWheelSkinInfo& s : SteeringWheelSkins()) {
    names.emplace_back(s.sprite);
  }
  for (const std::string& name : names) {
    EXPECT_NE(library->Find(name), nullptr) << name;
  }
  // The list has been filling since SetUp, so this covers both the registration and the lookups.
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace bv::test
