/*
 * Drives the cloth simulation without a window or real time and checks it through bounds on its
 * shape, not recorded positions. The grid tests call Step directly and measure the result with the
 * helpers: finiteness, spring stretch and the mean place of the free edge. The component tests
 * move a scene object frame by frame on a virtual clock, so the wind comes from the object's own
 * motion. Throughout, column 0 is the hoist on the pole and downwind is negative z.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/cloth_grid.h"
#include "vehicle/flag_cloth.h"

namespace bv::test {
namespace {

constexpr float kWidth = 1.05F;
constexpr float kHeight = 0.7F;

bool AllFinite(const ClothGrid& g) {
  for (const glm::vec3& p : g.positions()) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      return false;
    }
  }
  return true;
}

// The worst stretch of any structural spring, as a share of its rest length.
float WorstStretch(const ClothGrid& g) {
  // With the 10 by 7 grid used here both rest lengths are about 0.117: 1.05 / 9 across and 0.7 / 6
  // down.
  const float dx = g.width() / static_cast<float>(g.columns() - 1);
  const float dy = g.height() / static_cast<float>(g.rows() - 1);
  float worst = 0.0F;
  for (int r = 0; r < g.rows(); ++r) {
    for (int c = 0; c < g.columns(); ++c) {
      if (c + 1 < g.columns()) {
        worst = std::max(worst,
                         std::abs(glm::length(g.Position(c + 1, r) - g.Position(c, r)) - dx) / dx);
      }
      if (r + 1 < g.rows()) {
        worst = std::max(worst,
                         std::abs(glm::length(g.Position(c, r + 1) - g.Position(c, r)) - dy) / dy);
      }
    }
  }
  return worst;
}

// The free edge's mean position.
glm::vec3 FreeEdge(const ClothGrid& g) {
  glm::vec3 sum{0.0F};
  for (int r = 0; r < g.rows(); ++r) {
    // The last column is the edge farthest from the pole; averaging its rows keeps one fluttering
    // corner from deciding the result.
    sum += g.Position(g.columns() - 1, r);
  }
  return sum / static_cast<float>(g.rows());
}

TEST(ClothGrid, StaysBoundedFiniteAndPinnedThroughLongSpellsOfChangingWeather) {
  // Two simulated minutes per weather, at a phone's uneven frame times, including winds that
  // blow the cloth back over its pole and a storm far beyond a truck's top speed.
  struct Weather {
    const char* name;
    glm::vec3 wind;
  };
  const std::vector<Weather> weathers{
      {"calm", {0.0F, 0.0F, 0.0F}},       {"draught of 90 km/h", {0.0F, 0.0F, -25.0F}},
      {"side wind", {8.0F, 0.0F, 0.0F}},  {"head wind over the pole", {0.0F, 0.0F, 15.0F}},
      {"updraught", {0.0F, 12.0F, 0.0F}}, {"storm", {30.0F, -10.0F, -60.0F}},
  };
  // One grid passes through the whole list without a reset, so each weather starts from the shape
  // and motion the previous one left.
  ClothGrid g(10, 7, kWidth, kHeight);
  for (const Weather& w : weathers) {
    for (int frame = 0; frame < 7200; ++frame) {
      const float dt = (frame % 7 == 0) ? 1.0F / 20.0F : 1.0F / 60.0F;
      // Gusts that swing the wind around its mean.
      const float gust = std::sin(static_cast<float>(frame) * 0.013F);
      // The mean wind is scaled between 0.5 and 1.5, and up to 3 either way is added along z. In
      // "calm" the mean is zero, so that added part is all the wind there is.
      g.Step(dt, w.wind * (1.0F + 0.5F * gust) + glm::vec3(0.0F, 0.0F, 3.0F * gust));
    }
    // This has to come before the stretch check: std::max(worst, NaN) keeps worst, so a cloth full
    // of NaN would look unstretched there.
    ASSERT_TRUE(AllFinite(g)) << w.name;
    // A point one width from the pole that swings to the opposite side has moved two widths, which
    // sets this limit.
    EXPECT_LE(g.MaxDisplacement(), 2.0F * kWidth + 1e-3F) << w.name;
    EXPECT_LT(WorstStretch(g), 0.35F) << w.name << ": the cloth tore or bunched";
    for (int r = 0; r < g.rows(); ++r) {
      // Compared exactly, because a pinned point must not creep even by a rounding error over
      // thousands of steps.
      EXPECT_EQ(g.Position(0, r).x, 0.0F) << w.name;
      EXPECT_EQ(g.Position(0, r).z, 0.0F) << w.name << ": the hoist left the pole";
      for (int c = 1; c < g.columns(); ++c) {
        // A point cannot be farther from its row's hoist than the cloth between them is long:
        // column 3 of 9 may reach 1.05 * 3 / 9 = 0.35.
        const float reach = kWidth * static_cast<float>(c) / static_cast<float>(g.columns() - 1);
        EXPECT_LE(glm::length(g.Position(c, r) - g.Position(0, r)), reach + 1e-4F) << w.name;
      }
    }
  }
}

TEST(ClothGrid, HangsInCalmAirAndStreamsOutDownwind) {
  ClothGrid calm(10, 7, kWidth, kHeight);
  // Ten simulated seconds let the cloth settle before it is measured.
  for (int i = 0; i < 600; ++i) {
    calm.Step(1.0F / 60.0F, glm::vec3(0.0F));
  }
  const glm::vec3 hanging = FreeEdge(calm);
  EXPECT_GT(hanging.z, -0.5F * kWidth) << "without wind the free edge drops towards the pole";
  EXPECT_LT(hanging.y, kHeight * 0.5F - 0.2F);

  ClothGrid windy(10, 7, kWidth, kHeight);
  for (int i = 0; i < 600; ++i) {
    windy.Step(1.0F / 60.0F, {0.0F, 0.0F, -20.0F});
  }
  const glm::vec3 flying = FreeEdge(windy);
  EXPECT_LT(flying.z, -0.8F * kWidth) << "in a 20 m/s draught the cloth flies out behind";
  EXPECT_GT(flying.y, 0.0F);

  // Still flutters: the free edge keeps moving in a steady wind.
  float travel = 0.0F;
  glm::vec3 last = FreeEdge(windy);
  for (int i = 0; i < 120; ++i) {
    windy.Step(1.0F / 60.0F, {0.0F, 0.0F, -20.0F});
    // Sums the path over two seconds rather than the net shift, so an edge that swings out and
    // returns still counts as moving.
    travel += glm::length(FreeEdge(windy) - last);
    last = FreeEdge(windy);
  }
  EXPECT_GT(travel, 0.05F);
}

TEST(ClothGrid, RefusesBadInputAndCapsALongFrame) {
  ClothGrid g(10, 7, kWidth, kHeight);
  const std::vector<glm::vec3> rest = g.positions();
  const float nan = std::nanf("");
  // Each of these four calls spoils one argument and keeps the others valid, so every guard is
  // tried on its own.
  g.Step(1.0F / 60.0F, {nan, 0.0F, 0.0F});
  g.Step(1.0F / 60.0F, {0.0F, 0.0F, 0.0F}, {0.0F, INFINITY, 0.0F});
  g.Step(nan, {0.0F, 0.0F, -10.0F});
  g.Step(-1.0F, {0.0F, 0.0F, -10.0F});
  // Positions must match bit for bit and no substep may have run, so the refusal has to come
  // before any integration.
  EXPECT_EQ(g.positions(), rest) << "non-finite or negative input moves nothing";
  EXPECT_EQ(g.substeps(), 0U);

  g.Step(30.0F, {0.0F, 0.0F, -10.0F});  // the game came back from the background
  EXPECT_LE(g.substeps(), 3U) << "a long gap costs at most a tenth of a second of cloth";
  EXPECT_TRUE(AllFinite(g));
}

// The cloth component on a moving object: the truck's own motion is the wind it feels.
class FlagClothTest : public ::testing::Test {
 protected:
  void SetUp() override {
    flag = &engine.CreateObject("Flag");
    flag->AddComponent<MeshRenderer>();
    cloth = &flag->AddComponent<FlagCloth>(10, 7, kWidth, kHeight);
    // With both set to zero, whatever moves the cloth beyond its own weight comes from the motion
    // of the object.
    cloth->wind = glm::vec3(0.0F);
    cloth->breeze = glm::vec3(0.0F);
  }
  // The object moves before the clock and the engine advance, so the component sees the whole move
  // as happening within this one frame.
  void Frame(const glm::vec3& move = glm::vec3(0.0F)) {
    flag->local().position += move;
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }

  // The clock is declared before the engine because members are built in this order and the engine
  // is constructed from it.
  VirtualClock clock;
  Engine engine{clock};
  GameObject* flag = nullptr;
  FlagCloth* cloth = nullptr;
};

TEST_F(FlagClothTest, ADrivingTruckStreamsItsFlagBehindAndTheMeshFollowsTheCloth) {
  auto* renderer = flag->GetComponent<MeshRenderer>();
  ASSERT_EQ(renderer->mesh, cloth->mesh()) << "the renderer draws the cloth's own mesh";
  const std::uint64_t before = cloth->mesh()->revision;
  cloth->draughtShare = 1.0F;
  for (int i = 0; i < 300; ++i) {
    Frame({0.0F, 0.0F, 20.0F / 60.0F});  // 72 km/h forward
  }
  EXPECT_LT(FreeEdge(cloth->grid()).z, -0.8F * kWidth);
  // 300 frames are five seconds, so 140 rewrites allow a cloth step that runs less often than the
  // frame.
  EXPECT_GT(cloth->mesh()->revision, before + 140U) << "rewritten at each cloth step";

  // Front and back faces share the cloth's shape, facing away from each other.
  const Mesh& mesh = *cloth->mesh();
  // The second half of the vertices repeats the first in the same order, so i + perFace is the
  // twin of i on the other face. A dot product below -0.99 means the normals are within about 8
  // degrees of opposite.
  const std::size_t perFace = mesh.vertices.size() / 2U;
  for (std::size_t i = 0; i < perFace; ++i) {
    EXPECT_LT(glm::dot(mesh.vertices[i].normal, mesh.vertices[i + perFace].normal), -0.99F);
    EXPECT_LT(glm::length(mesh.vertices[i].position - mesh.vertices[i + perFace].position), 0.01F);
  }
}

TEST_F(FlagClothTest, APlacementIsNoGustAndAHiddenFlagShownElsewhereStartsCalm) {
  Frame();
  // Read as speed, 300 units in a sixtieth of a second would be a wind of 18000 units per second.
  Frame({0.0F, 0.0F, -300.0F});  // the truck put at its starting point
  Frame();
  EXPECT_LT(cloth->grid().MaxDisplacement(), 0.05F) << "a teleport must not whip the cloth";

  flag->SetActive(false);
  // Too short to count as a teleport, this move would be a wind of 240 if measured against the
  // position from before hiding. Passing therefore depends on the restart when the flag is shown.
  flag->local().position += glm::vec3(0.0F, 0.0F, 4.0F);  // moved while hidden, under the limit
  flag->SetActive(true);
  Frame();
  EXPECT_LT(cloth->grid().MaxDisplacement(), 0.05F);
}

}  // namespace
}  // namespace bv::test
