// What the renderer keeps on the CPU and the GPU: GPU-only meshes freed after their upload
// yet still drawn, pooled mesh buffers of every vertex layout, and the font texture that
// grows with the atlas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/font_atlas.h"
#include "platform/render/frame_capture.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/render/offscreen_capture_test.h"
#include "xvfb_display.h"

namespace bv {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb At(const RgbaImage& img, int x, int y) {
  const std::uint8_t* p = img.At(x, y);
  return {p[0], p[1], p[2]};
}

bool Near(Rgb got, Rgb want, int tolerance) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

// A flat panel of `cells`×`cells` touching boxes, `size` metres square, facing the camera
// down the z axis: many vertices in one mesh.
std::shared_ptr<Mesh> Panel(const std::string& name, float size, int cells, glm::vec4 color) {
  MeshBuilder b(name);
  const float cell = size / static_cast<float>(cells);
  for (int y = 0; y < cells; ++y) {
    for (int x = 0; x < cells; ++x) {
      b.Box({(static_cast<float>(x) + 0.5F) * cell - size * 0.5F,
             (static_cast<float>(y) + 0.5F) * cell - size * 0.5F, 0.0F},
            {cell, cell, 0.05F}, color);
    }
  }
  return b.Build();
}

MaterialPtr Unlit(const std::string& name, glm::vec4 color) {
  auto m = MakeMaterial(name, color);
  m->unlit = true;
  return m;
}

class GpuMemoryTest : public test::OffscreenCaptureTest {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;

  // A camera 10 m before the origin looking along +z, under the sun, and what `build` adds.
  void Load(const std::function<void(Scene&)>& build) {
    engine.RegisterScene("Panels", [build](Scene& scene) {
      GameObject& cam = scene.CreateRoot("Camera");
      cam.local().position = {0.0F, 0.0F, -10.0F};
      cam.AddComponent<Camera>();
      scene.CreateRoot("Sun").AddComponent<Light>();
      build(scene);
    });
    engine.LoadSceneNow("Panels");
  }
  RgbaImage Shot(FrameCapture& capture, int width = kWidth, int height = kHeight) {
    std::string error;
    auto img = capture.Capture(engine, width, height, error);
    EXPECT_TRUE(img) << error;
    return img ? *img : RgbaImage{};
  }
  RgbaImage Shot() { return Shot(*capture_); }
  // The pixel of a point on the z = 0 plane (60° vertical field of view, 10 m away).
  static std::pair<int, int> PixelOf(float x, float y) {
    const float halfHeight = 10.0F * std::tan(glm::radians(30.0F));
    const float halfWidth = halfHeight * static_cast<float>(kWidth) / kHeight;
    return {static_cast<int>(kWidth * 0.5F * (1.0F + x / halfWidth)),
            static_cast<int>(kHeight * 0.5F * (1.0F - y / halfHeight))};
  }
  static Rgb Seen(const RgbaImage& img, float x, float y) {
    const auto [px, py] = PixelOf(x, y);
    return At(img, px, py);
  }

  VirtualClock clock;
  Engine engine{clock};
};

TEST_F(GpuMemoryTest, AGpuOnlyMeshIsFreedOnceUploadedAndStillDrawnFrameAfterFrame) {
  std::shared_ptr<Mesh> red = Panel("Red", 3.0F, 2, glm::vec4(1.0F));
  red->gpuOnly = true;
  std::shared_ptr<Mesh> blue = Panel("Blue", 3.0F, 2, glm::vec4(1.0F));
  const std::size_t redTriangles = red->TriangleCount();
  const std::size_t blueVertices = blue->vertices.size();
  Load([&](Scene& scene) {
    GameObject& r = scene.CreateRoot("RedPanel");
    r.local().position = {-3.0F, 0.0F, 0.0F};
    r.AddComponent<MeshRenderer>(red, Unlit("Red", {1, 0, 0, 1}));
    GameObject& b = scene.CreateRoot("BluePanel");
    b.local().position = {3.0F, 0.0F, 0.0F};
    b.AddComponent<MeshRenderer>(blue, Unlit("Blue", {0, 0, 1, 1}));
  });

  for (int frame = 0; frame < 2; ++frame) {
    const RgbaImage img = Shot();
    EXPECT_TRUE(Near(Seen(img, -3.0F, 0.0F), {255, 0, 0}, 3)) << "frame " << frame;
    EXPECT_TRUE(Near(Seen(img, 3.0F, 0.0F), {0, 0, 255}, 3)) << "frame " << frame;
  }
  EXPECT_TRUE(red->dataReleased());
  EXPECT_TRUE(red->vertices.empty());
  EXPECT_TRUE(red->indices.empty());
  EXPECT_EQ(red->TriangleCount(), redTriangles) << "the count outlives the data";
  EXPECT_FALSE(blue->dataReleased()) << "a mesh not marked GPU-only keeps its data";
  EXPECT_EQ(blue->vertices.size(), blueVertices);
}

TEST_F(GpuMemoryTest, AGpuOnlyMeshHiddenForLongIsDrawnWhenItShowsAgain) {
  // Meshes nobody drew for 600 frames lose their GPU copy, to be uploaded again when
  // needed; a GPU-only one has nothing left to upload from, so it must keep its copy.
  std::shared_ptr<Mesh> red = Panel("Red", 3.0F, 2, glm::vec4(1.0F));
  red->gpuOnly = true;
  Load([&](Scene& scene) {
    scene.CreateRoot("RedPanel").AddComponent<MeshRenderer>(red, Unlit("Red", {1, 0, 0, 1}));
  });
  ASSERT_TRUE(Near(Seen(Shot(), 0.0F, 0.0F), {255, 0, 0}, 3));
  GameObject* panel = engine.FindPath("RedPanel");
  panel->SetActive(false);
  for (int frame = 0; frame < 950; ++frame) {
    Shot(*capture_, 8, 8);
  }
  EXPECT_FALSE(Near(Seen(Shot(), 0.0F, 0.0F), {255, 0, 0}, 40)) << "hidden";
  panel->SetActive(true);
  EXPECT_TRUE(Near(Seen(Shot(), 0.0F, 0.0F), {255, 0, 0}, 3)) << "shown again";
}

TEST_F(GpuMemoryTest, PooledMeshesOfEveryVertexLayoutDrawTheirOwnColours) {
  // Six panels of 9,600 vertices fill more than one shared buffer; they differ in how
  // their vertices are kept: colours past 1 (a glow) need more than a byte, and texture
  // coordinates are kept only for meshes that have some.
  struct Case {
    const char* name;
    glm::vec4 vertexColor;
    glm::vec4 materialColor;
    bool uv;
    bool gpuOnly;
    Rgb want;
  };
  const std::vector<Case> cases{
      {"Plain", {1, 1, 1, 1}, {1, 0, 0, 1}, false, true, {255, 0, 0}},
      {"Glow", {2, 2, 2, 1}, {0.5F, 0.5F, 0, 1}, false, true, {255, 255, 0}},
      {"Mapped", {0, 1, 1, 1}, {1, 1, 1, 1}, true, true, {0, 255, 255}},
      {"GlowMapped", {0, 2, 0, 1}, {1, 0.5F, 1, 1}, true, true, {0, 255, 0}},
      {"SecondPool", {1, 1, 1, 1}, {1, 0, 1, 1}, false, true, {255, 0, 255}},
      {"OwnBuffers", {0.5F, 0.5F, 0.5F, 1}, {1, 1, 1, 1}, false, false, {128, 128, 128}},
  };
  std::vector<std::shared_ptr<Mesh>> meshes;
  for (const Case& c : cases) {
    std::shared_ptr<Mesh> m = Panel(c.name, 3.5F, 20, c.vertexColor);
    if (c.uv) {
      for (Vertex& v : m->vertices) {
        v.uv = {0.25F, 0.75F};
      }
    }
    m->gpuOnly = c.gpuOnly;
    meshes.push_back(m);
  }
  ASSERT_GT(meshes[0]->vertices.size() * 2, 16384U) << "Plain and SecondPool share no pool";
  Load([&](Scene& scene) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      GameObject& o = scene.CreateRoot(cases[i].name);
      o.local().position = {-5.0F + 5.0F * static_cast<float>(i % 3), i < 3 ? 2.2F : -2.2F, 0.0F};
      o.AddComponent<MeshRenderer>(meshes[i], Unlit(cases[i].name, cases[i].materialColor));
    }
  });
  for (int frame = 0; frame < 2; ++frame) {
    const RgbaImage img = Shot();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Rgb got =
          Seen(img, -5.0F + 5.0F * static_cast<float>(i % 3) + 0.4F, i < 3 ? 2.6F : -1.8F);
      EXPECT_TRUE(Near(got, cases[i].want, 3)) << cases[i].name << " frame " << frame << ": got "
                                               << got.r << "," << got.g << "," << got.b;
    }
  }
}

TEST_F(GpuMemoryTest, SmallStaticMeshesShareAFewBuffersThatGoWithTheirMeshes) {
  // 200 small panels: GPU-only ones fill one shared pair of buffers, others take a pair
  // each; when the scene goes, so do the buffers.
  for (const bool gpuOnly : {true, false}) {
    SCOPED_TRACE(gpuOnly ? "GPU-only" : "kept on the CPU");
    Engine scoped{clock};
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (int i = 0; i < 200; ++i) {
      meshes.push_back(Panel("Small", 0.5F, 1, glm::vec4(1.0F)));
      meshes.back()->gpuOnly = gpuOnly;
    }
    scoped.RegisterScene("Panels", [&](Scene& scene) {
      GameObject& cam = scene.CreateRoot("Camera");
      cam.local().position = {0.0F, 0.0F, -10.0F};
      cam.AddComponent<Camera>();
      for (int i = 0; i < 200; ++i) {
        GameObject& o = scene.CreateRoot("Small");
        const int column = i % 40;
        const int row = i / 40;
        o.local().position = {-9.75F + 0.5F * static_cast<float>(column),
                              -1.25F + 0.5F * static_cast<float>(row), 0.0F};
        o.AddComponent<MeshRenderer>(meshes[static_cast<std::size_t>(i)],
                                     Unlit("Green", {0, 1, 0, 1}));
      }
    });
    scoped.RegisterScene("Empty", [](Scene& scene) { scene.CreateRoot("Nothing"); });
    // Meshes of earlier drawings in this process go first (they are forgotten every 300
    // frames once their objects are gone).
    std::string error;
    scoped.LoadSceneNow("Empty");
    for (int frame = 0; frame < 300; ++frame) {
      ASSERT_TRUE(capture_->Capture(scoped, 8, 8, error)) << error;
    }
    ASSERT_EQ(capture_->renderer().stats().meshBuffers, 0);
    scoped.LoadSceneNow("Panels");
    meshes.clear();  // the scene holds them now
    const auto img = capture_->Capture(scoped, kWidth, kHeight, error);
    ASSERT_TRUE(img) << error;
    EXPECT_TRUE(Near(Seen(*img, -9.7F, -1.2F), {0, 255, 0}, 3));
    EXPECT_TRUE(Near(Seen(*img, 9.7F, 0.7F), {0, 255, 0}, 3));
    const RenderStats& stats = capture_->renderer().stats();
    EXPECT_EQ(stats.meshBuffers, gpuOnly ? 2 : 400);
    EXPECT_GT(stats.meshBufferBytes, 200 * 24 * 20);

    scoped.LoadSceneNow("Empty");
    for (int frame = 0; frame < 300; ++frame) {
      ASSERT_TRUE(capture_->Capture(scoped, 8, 8, error)) << error;
    }
    EXPECT_EQ(capture_->renderer().stats().meshBuffers, 0);
    EXPECT_EQ(capture_->renderer().stats().meshBufferBytes, 0);
  }
}

TEST_F(GpuMemoryTest, AnotherRendererLeavesOutAMeshFreedByTheFirstAndSaysSo) {
  std::shared_ptr<Mesh> red = Panel("Red", 3.0F, 2, glm::vec4(1.0F));
  red->gpuOnly = true;
  Load([&](Scene& scene) {
    scene.CreateRoot("RedPanel").AddComponent<MeshRenderer>(red, Unlit("Red", {1, 0, 0, 1}));
  });
  ASSERT_TRUE(Near(Seen(Shot(), 0.0F, 0.0F), {255, 0, 0}, 3));
  std::vector<std::string> errors;
  LogSink previous = SetLogSink([&](LogLevel level, std::string_view, std::string_view m) {
    if (level == LogLevel::Error) {
      errors.emplace_back(m);
    }
  });
  std::string error;
  auto other = OffscreenFrameCapture::Create(error);
  ASSERT_TRUE(other) << error;
  const RgbaImage a = Shot(*other);
  const RgbaImage b = Shot(*other);
  SetLogSink(previous);
  EXPECT_FALSE(Near(Seen(a, 0.0F, 0.0F), {255, 0, 0}, 40));
  EXPECT_FALSE(Near(Seen(b, 0.0F, 0.0F), {255, 0, 0}, 40));
  ASSERT_EQ(errors.size(), 1U) << "once, not every frame";
  EXPECT_NE(errors[0].find("'Red'"), std::string::npos) << errors[0];
}

TEST_F(GpuMemoryTest, TextKeepsItsLookWhenTheFontTextureGrows) {
  Text* first = nullptr;
  Text* big = nullptr;
  Load([&](Scene& scene) {
    GameObject& canvas = scene.CreateRoot("Canvas");
    canvas.AddComponent<Canvas>();
    auto label = [&](const char* name, glm::vec2 position, glm::vec2 size) -> Text& {
      GameObject& o = canvas.AddChild(name);
      auto& rt = o.AddComponent<RectTransform>();
      rt.Place({0, 1}, {0, 1}, {0, 1}, position);
      rt.sizeDelta = size;
      return o.AddComponent<Text>();
    };
    first = &label("First", {20, -20}, {600, 60});
    first->text = "Brimvale 0123456789";
    first->fontSize = 36;
    big = &label("Big", {20, -200}, {1240, 500});
  });
  const auto inFirst = [](const RgbaImage& img) {
    std::vector<Rgb> px;
    for (int y = 20; y < 80; ++y) {
      for (int x = 20; x < 620; ++x) {
        px.push_back(At(img, x, y));
      }
    }
    return px;
  };
  const RgbaImage before = Shot(*capture_, 1280, 720);
  // Large glyphs of many letters push the atlas past several hundred rows.
  big->text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz";
  big->fontSize = 240;
  Shot(*capture_, 1280, 720);
  big->text.clear();
  const RgbaImage after = Shot(*capture_, 1280, 720);
  const std::vector<Rgb> a = inFirst(before);
  const std::vector<Rgb> b = inFirst(after);
  int bright = 0;
  int differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    bright += a[i].r > 200 ? 1 : 0;
    differing += Near(a[i], b[i], 2) ? 0 : 1;
  }
  EXPECT_GT(bright, 300) << "the label is drawn";
  EXPECT_EQ(differing, 0) << "the label's glyphs are sampled where they lie after the growth";
}

TEST(FontAtlasRows, TheAtlasStoresOnlyTheRowsItsGlyphsReach) {
  auto atlas = FontAtlas::LoadDefault();
  ASSERT_TRUE(atlas->hasFont());
  const int empty = atlas->rows();
  EXPECT_GT(empty, 0);
  EXPECT_LT(empty, FontAtlas::kAtlasSize / 8);
  EXPECT_EQ(atlas->pixels().size(), static_cast<std::size_t>(empty) * FontAtlas::kAtlasSize);
  atlas->MarkUploaded();
  for (char32_t c = U'A'; c <= U'Z'; ++c) {
    atlas->Get(c, 200, false);
  }
  const int grown = atlas->rows();
  EXPECT_GT(grown, 256) << "26 capitals of 200 px need two shelves of about 150 rows";
  EXPECT_LE(grown, FontAtlas::kAtlasSize);
  EXPECT_EQ(atlas->pixels().size(), static_cast<std::size_t>(grown) * FontAtlas::kAtlasSize);
  // The renderer uploads the rows that changed, which must include the new ones and stay
  // within what is stored.
  EXPECT_LE(atlas->dirtyTop(), empty);
  EXPECT_EQ(atlas->dirtyBottom(), grown);
  // Every glyph lies within the stored rows, with the row under it there too.
  const Glyph& z = atlas->Get(U'Z', 200, false);
  EXPECT_LT(z.uvMax.y * FontAtlas::kAtlasSize, static_cast<float>(grown));
}

}  // namespace
}  // namespace bv
