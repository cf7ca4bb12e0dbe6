/*
 * Checks how images are cut into slices, how masks limit drawing, and that text stays within
 * narrow screens. Each test places elements under one canvas, builds a draw list from the engine's
 * current state and inspects its vertices and batches. Nothing is rendered, so clipping shows up
 * as a batch's scissor rectangle instead of missing pixels.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/render/font_atlas.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace bv {
namespace {

// Starts with a bare canvas; the tests add their own elements, which the scene owns. References to
// them stay usable while the scene is loaded.
class UiSliceClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene("ui", [](Scene&) {});
    engine.LoadSceneNow("ui");
    root = &engine.CreateObject("Canvas");
    root->AddComponent<Canvas>();
  }
  // Top-left corner at `topLeft` screen pixels (the canvas is 1:1 at 1280x720).
  GameObject& Element(GameObject& parent, glm::vec2 topLeft, glm::vec2 size) {
    GameObject& o = parent.AddChild("Element");
    auto& rt = o.AddComponent<RectTransform>();
    // Anchor and pivot are both the top-left corner, so the offset is relative to the parent's
    // corner. The y is negated because canvas y points up while topLeft counts downwards.
    rt.Place({0, 1}, {0, 1}, {0, 1}, {topLeft.x, -topLeft.y});
    rt.sizeDelta = size;
    return o;
  }
  UiDrawList Build(glm::vec2 screen = {1280, 720}) {
    UiDrawList list;
    BuildUiDrawList(engine, screen, font, list);
    return list;
  }

  VirtualClock clock;
  Engine engine{clock};
  GameObject* root = nullptr;
  FontAtlas font{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""};
};

// The distinct x (or y) screen coordinates of the list's corners paired with their u (v).
std::set<std::pair<float, float>> Grid(const UiDrawList& list, bool x) {
  // Neighbouring quads share corners and the set merges equal pairs: the 54 vertices of nine quads
  // reduce to four pairs per axis.
  std::set<std::pair<float, float>> out;
  for (const UiVertex& v : list.vertices) {
    out.insert(x ? std::pair{v.position.x, v.uv.x} : std::pair{v.position.y, v.uv.y});
  }
  return out;
}

// The image spans x 100 to 300 and y 100 to 200. A border of 20 cuts at x = 120 and 280, and
// sliceFraction 0.25 maps those cuts to u = 0.25 and 0.75. A border of 80 is limited to half the
// shorter side, 50, on both axes, so the x cuts move to 150 and 250. Both y cuts then fall on 150
// but keep different v values, which leaves three columns of two rows.
TEST_F(UiSliceClipTest, NineSlicesKeepTheCornersAndStretchTheMiddle) {
  Image& image = Element(*root, {100, 100}, {200, 100}).AddComponent<Image>();
  image.sprite = "kit/panel";
  image.sliceFraction = 0.25F;
  struct Case {
    float border;
    std::size_t quads;
    std::set<std::pair<float, float>> xs, ys;
  };
  const Case cases[] = {
      {20,
       9,
       {{100, 0}, {120, 0.25F}, {280, 0.75F}, {300, 1}},
       {{100, 0}, {120, 0.25F}, {180, 0.75F}, {200, 1}}},
      // Wider than half the height: the borders meet and the middle row goes.
      {80,
       6,
       {{100, 0}, {150, 0.25F}, {250, 0.75F}, {300, 1}},
       {{100, 0}, {150, 0.25F}, {150, 0.75F}, {200, 1}}},
      // 0 is a plain stretched sprite.
      {0, 1, {{100, 0}, {300, 1}}, {{100, 0}, {200, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.border);
    image.sliceBorder = c.border;
    const UiDrawList list = Build();
    EXPECT_EQ(list.vertices.size(), c.quads * 6);
    EXPECT_EQ(Grid(list, true), c.xs);
    EXPECT_EQ(Grid(list, false), c.ys);
  }
}

// The window covers x 100 to 500 and y 100 to 300. Child positions count from its corner, so the
// red image starts at x = 50 and sticks out on the left, while the second starts at x = 600 and
// adds neither vertices nor a batch.
TEST_F(UiSliceClipTest, MasksClipTheirDescendantsOnly) {
  GameObject& window = Element(*root, {100, 100}, {400, 200});
  window.AddComponent<RectMask>();
  Element(window, {-50, 50}, {200, 100}).AddComponent<Image>().color = {1, 0, 0, 1};  // half in
  Element(window, {500, 0}, {100, 100}).AddComponent<Image>();  // wholly outside: not drawn
  Element(*root, {700, 100}, {100, 100}).AddComponent<Image>().color = {0, 0, 1, 1};  // no mask
  const UiDrawList list = Build();
  ASSERT_EQ(list.batches.size(), 2U);
  EXPECT_TRUE(list.batches[0].clipped);
  // The scissor is x, y, width and height in pixels, with y measured from the top of the screen.
  EXPECT_EQ(list.batches[0].scissor, glm::vec4(100, 100, 400, 200));
  EXPECT_EQ(list.batches[0].count, 6U);
  EXPECT_EQ(list.vertices[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_FALSE(list.batches[1].clipped);
  // The first batch holds six vertices, so index 6 is the first one of the unmasked image.
  EXPECT_EQ(list.vertices[6].color, glm::vec4(0, 0, 1, 1));
}

// An image with zero alpha is left out of the list altogether, while one at half alpha is kept
// with its alpha unchanged. The six vertices must therefore belong to the second image.
TEST_F(UiSliceClipTest, ClearImagesCostNoDrawing) {
  Image& clear = Element(*root, {0, 0}, {1280, 720}).AddComponent<Image>();  // a catcher
  clear.color = {0, 0, 0, 0};
  Image& seen = Element(*root, {100, 100}, {100, 100}).AddComponent<Image>();
  seen.color = {1, 1, 1, 0.5F};
  const UiDrawList list = Build();
  ASSERT_EQ(list.vertices.size(), 6U);
  EXPECT_EQ(list.vertices[0].color.a, 0.5F);
}

// The box is 1000 units wide, so lines laid out to its full width could run off a portrait screen.
// Each vertex must lie between 0 and the screen width; the vertical extent is not checked.
TEST_F(UiSliceClipTest, TextWiderThanANarrowScreenWrapsInsideIt) {
  ASSERT_TRUE(font.hasFont());
  GameObject& o = root->AddChild("Body");
  auto& rt = o.AddComponent<RectTransform>();
  rt.sizeDelta = {1000, 300};
  rt.anchoredPosition = {0, 0};
  auto& text = o.AddComponent<Text>();
  text.text = "Ads keep Brimvale free. You will see an ad now and then between levels.";
  text.fontSize = 30;
  text.alignment = TextAnchor::MiddleCenter;
  for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(480, 800), glm::vec2(360, 640)}) {
    SCOPED_TRACE(screen.x);
    const UiDrawList list = Build(screen);
    // Without this an empty list would pass, since the loop below would have nothing to check.
    ASSERT_FALSE(list.vertices.empty());
    for (const UiVertex& v : list.vertices) {
      EXPECT_GE(v.position.x, 0.0F);
      EXPECT_LE(v.position.x, screen.x);
    }
  }
}

}  // namespace
}  // namespace bv
