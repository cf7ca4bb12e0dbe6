/*
 * Checks the geometry produced from UI components and from rich text, without a window or GPU. The
 * image tests change one fixture image, build a fresh draw list and compare its bounds, area,
 * vertex count or colours with values worked out by hand. The text tests skip the engine and go
 * from parsed runs through layout to glyph quads. Screen coordinates start at the top left with y
 * pointing down, whereas RectTransform positions have y pointing up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/render/font_atlas.h"
#include "platform/render/text_layout.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace bv {
namespace {

// Adds up half the absolute cross product of two edges for each group of three vertices. The
// absolute value makes winding irrelevant, and overlapping triangles count twice, so a fill that
// drew a part twice would give too large a sum.
float Area(const UiDrawList& list) {
  float a = 0.0F;
  // Testing i + 2 against the size avoids unsigned underflow on an empty list.
  for (std::size_t i = 0; i + 2 < list.vertices.size(); i += 3) {
    const glm::vec2 p = list.vertices[i].position;
    const glm::vec2 q = list.vertices[i + 1].position;
    const glm::vec2 r = list.vertices[i + 2].position;
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5F;
  }
  return a;
}

// An empty list leaves the huge starting value, which cannot equal an expected corner.
glm::vec2 Min(const UiDrawList& list) {
  glm::vec2 m(1e9F);
  for (const UiVertex& v : list.vertices)
    m = glm::min(m, v.position);
  return m;
}
glm::vec2 Max(const UiDrawList& list) {
  glm::vec2 m(-1e9F);
  for (const UiVertex& v : list.vertices)
    m = glm::max(m, v.position);
  return m;
}

// One canvas with one image covering x 100 to 300 and y 100 to 200 on a 1280x720 screen, where a
// canvas unit is one pixel. The tests' expected numbers derive from this rectangle.
class UiDrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene("ui", [](Scene&) {});
    // The scene's builder is empty, so what gets drawn comes from the objects created below.
    // Loading comes first so that they have a scene to live in.
    engine.LoadSceneNow("ui");
    GameObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    GameObject& o = root.AddChild("Fill");
    auto& rt = o.AddComponent<RectTransform>();
    rt.Place({0, 1}, {0, 1}, {0, 1}, {100, -100});  // top-left corner at (100, 100) px
    rt.sizeDelta = {200, 100};
    image = &o.AddComponent<Image>();
  }
  // Reads the components as they are at the call, so a test can change the image and build again
  // without running a frame.
  UiDrawList Build(glm::vec2 screen = {1280, 720}) {
    UiDrawList list;
    BuildUiDrawList(engine, screen, font, list);
    return list;
  }

  // Declared before the engine because members are initialised in this order and the engine is
  // constructed from the clock.
  VirtualClock clock;
  Engine engine{clock};
  Image* image = nullptr;
  FontAtlas font{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""};
};

// A quarter of the 200 px width is 50, so a left origin ends at x = 150 and a right origin starts
// at 250. A quarter of the 100 px height is 25, giving y = 175 for the bottom and 125 for the top.
// With no fill method the amount is ignored and the full rectangle is drawn.
TEST_F(UiDrawListTest, LinearFillsCutFromTheirOrigin) {
  struct Case {
    Image::FillMethod method;
    int origin;
    glm::vec2 min, max;
  };
  image->fillAmount = 0.25F;
  for (const Case& c : {Case{Image::FillMethod::None, 0, {100, 100}, {300, 200}},
                        Case{Image::FillMethod::Horizontal, Image::Left, {100, 100}, {150, 200}},
                        Case{Image::FillMethod::Horizontal, Image::Right, {250, 100}, {300, 200}},
                        Case{Image::FillMethod::Vertical, Image::Bottom, {100, 175}, {300, 200}},
                        Case{Image::FillMethod::Vertical, Image::Top, {100, 100}, {300, 125}}}) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    const UiDrawList list = Build();
    EXPECT_EQ(Min(list), c.min) << static_cast<int>(c.method) << "/" << c.origin;
    EXPECT_EQ(Max(list), c.max) << static_cast<int>(c.method) << "/" << c.origin;
  }
  image->fillMethod = Image::FillMethod::Horizontal;
  // A zero amount must emit no vertices, not triangles of zero area.
  image->fillAmount = 0.0F;
  EXPECT_TRUE(Build().vertices.empty());
}

// The sweep turns around the rectangle's centre, starting at the middle of a side. A quarter turn
// therefore covers exactly one quadrant, 100 by 50 = 5000 of the 20000 square pixels, whatever the
// origin or direction. For 0.1 and 0.8 just the bounds are checked.
TEST_F(UiDrawListTest, RadialFillCoversItsShareOfTheRectangle) {
  image->fillMethod = Image::FillMethod::Radial360;
  for (float f : {0.1F, 0.25F, 0.5F, 0.8F, 1.0F}) {
    image->fillAmount = f;
    for (int origin = 0; origin < 4; ++origin) {
      image->fillOrigin = origin;
      for (bool clockwise : {true, false}) {
        image->fillClockwise = clockwise;
        const UiDrawList list = Build();
        // Shares of a rectangle by angle are not shares of its area, except at these points.
        if (f == 0.25F || f == 0.5F || f == 1.0F) {
          EXPECT_NEAR(Area(list), 20000.0F * f, 1.0F) << f << " origin " << origin;
        }
        EXPECT_GE(Min(list).x, 100.0F - 1e-3F);
        EXPECT_LE(Max(list).y, 200.0F + 1e-3F);
      }
    }
  }
  // Clockwise from the top, a quarter covers the top-right part.
  image->fillOrigin = Image::RadialTop;
  image->fillClockwise = true;
  image->fillAmount = 0.25F;
  const UiDrawList list = Build();
  // The top-right quadrant spans x 200 to 300 and y 100 to 150, so its left and bottom edges tell
  // it from the other three.
  EXPECT_NEAR(Min(list).x, 200.0F, 1e-3F);
  EXPECT_NEAR(Max(list).y, 150.0F, 1e-3F);
}

// Doubling both screen sides doubles the pixel coordinates: (100, 100) becomes (200, 200) and
// (300, 200) becomes (600, 400). Vertices are stored in drawing order, so the outline's colour at
// the front and the image's at the back show which one lies behind.
TEST_F(UiDrawListTest, CanvasScalesWithTheScreenAndOutlineDrawsBehind) {
  const UiDrawList big = Build({2560, 1440});
  EXPECT_EQ(Min(big), glm::vec2(200, 200));
  EXPECT_EQ(Max(big), glm::vec2(600, 400));
  image->gameObject().AddComponent<Outline>().effectDistance = {2, -2};
  const UiDrawList outlined = Build();
  // Two quads of two triangles each: one for the rim and one for the image.
  ASSERT_EQ(outlined.vertices.size(), 6U * 2U);
  EXPECT_EQ(outlined.vertices[0].color, glm::vec4(0, 0, 0, 0.5F));
  EXPECT_EQ(Min(outlined), glm::vec2(98, 98));  // the rim reaches 2 units past every side
  EXPECT_EQ(Max(outlined), glm::vec2(302, 202));
  EXPECT_EQ(outlined.vertices.back().color, image->color);
  // The outline component stays enabled, yet it must not draw once its image is off.
  image->SetEnabled(false);
  EXPECT_TRUE(Build().vertices.empty());
}

// Layout returns one quad per visible glyph in reading order; spaces and line breaks produce none.
// In "AB\nCD" quad 2 is therefore the C, and in "HELLO WORLD" quad 5 is the W.
TEST(TextLayout, LineBreaksWrapAndAlignment) {
  FontAtlas font{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""};
  ASSERT_TRUE(font.hasFont());
  const std::vector<TextRun> two = ParseRichText("AB\nCD", glm::vec4(1), 20);
  TextBox box{{0, 0}, {400, 200}, TextAnchor::UpperLeft, 1.0F, 1.0F, true};
  auto quads = LayoutText(two, box, font);
  ASSERT_EQ(quads.size(), 4U);
  EXPECT_LT(quads[0].max.y, quads[2].min.y + 1.0F) << "second line below the first";
  EXPECT_NEAR(quads[2].min.x, quads[0].min.x, 2.0F) << "lines start at the left edge";
  box.alignment = TextAnchor::LowerRight;
  auto right = LayoutText(two, box, font);
  // The last glyph is compared with the box corner. The tolerances leave room for the glyph's side
  // gap and for the space below the baseline, which a D does not fill.
  EXPECT_NEAR(right[3].max.x, 400.0F, 3.0F);
  EXPECT_NEAR(right[3].max.y, 200.0F, 8.0F);
  // A narrow box wraps at the space; a long word overflows rather than vanishing.
  const auto words = ParseRichText("HELLO WORLD", glm::vec4(1), 20);
  box = TextBox{{0, 0}, {90, 200}, TextAnchor::UpperLeft, 1.0F, 1.0F, true};
  auto wrapped = LayoutText(words, box, font);
  ASSERT_EQ(wrapped.size(), 10U);
  EXPECT_GT(wrapped[5].min.y, wrapped[4].max.y - 1.0F);
  EXPECT_NEAR(wrapped[5].min.x, wrapped[0].min.x, 2.0F);
  // Even a single W hardly fits in 20 px and there is no space to break at, so the count of five
  // shows that no glyph is dropped.
  box.max.x = 20.0F;
  EXPECT_EQ(LayoutText(ParseRichText("WWWWW", glm::vec4(1), 20), box, font).size(), 5U);
  // Sizes scale with the canvas.
  box = TextBox{{0, 0}, {400, 200}, TextAnchor::UpperLeft, 2.0F, 1.0F, true};
  auto doubled = LayoutText(ParseRichText("H", glm::vec4(1), 20), box, font);
  auto single = LayoutText(ParseRichText("H", glm::vec4(1), 20), TextBox{{0, 0}, {400, 200}}, font);
  EXPECT_NEAR(doubled[0].max.y - doubled[0].min.y, 2.0F * (single[0].max.y - single[0].min.y),
              2.0F);
}

// Text must stay visible when something is wrong: without a font each character still gets a quad
// with a real width, and malformed bytes decode to U+FFFD instead of ending the string.
TEST(TextLayout, MissingFontAndBadUtf8ShowBoxesNotNothing) {
  FontAtlas none{"/no/such/font.ttf", ""};
  EXPECT_FALSE(none.hasFont());
  auto quads = LayoutText(ParseRichText("Hi", glm::vec4(1), 20), TextBox{{0, 0}, {400, 100}}, none);
  ASSERT_EQ(quads.size(), 2U);
  EXPECT_GT(quads[0].max.x - quads[0].min.x, 5.0F);
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9"), U"a\u00E9");
  EXPECT_EQ(DecodeUtf8("a\xC3"), U"a\uFFFD");
  // The literal is split because a hex escape takes as many hex digits as follow, and b is one of
  // them.
  EXPECT_EQ(DecodeUtf8("\xFF"
                       "b"),
            U"\uFFFDb");
  // E2 announces a three-byte sequence, but 28 is not a continuation byte. The decoder replaces E2
  // alone, resumes at 28 as "(", then replaces the stray A1.
  EXPECT_EQ(DecodeUtf8("\xE2\x28\xA1"), U"\uFFFD(\uFFFD");
}

}  // namespace
}  // namespace bv
