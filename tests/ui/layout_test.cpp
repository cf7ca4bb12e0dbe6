/*
 * Checks where UI elements end up once anchors, pivots, sizes and scales are resolved against a
 * canvas. The fixture loads an empty scene with a canvas on its root object; placement tests hang
 * elements below that root and compare the rectangle from PlaceInCanvas, in canvas units with y
 * up. The remaining tests cover the canvas scale for a screen size, the mapping between canvas and
 * screen points, and rectangle overlap.
 */
#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace bv {
namespace {

void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3F);
  EXPECT_NEAR(r.min.y, min.y, 1e-3F);
  EXPECT_NEAR(r.max.x, max.x, 1e-3F);
  EXPECT_NEAR(r.max.y, max.y, 1e-3F);
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene("ui", [](Scene&) {});
    engine.LoadSceneNow("ui");
    root = &engine.CreateObject("Canvas");
    canvas = &root->AddComponent<Canvas>();
  }
  // The size goes into sizeDelta, which adds to the span between the anchors. With both anchors on
  // one point the span is zero and this is the full size; stretched over 1280x720, {-20, -20}
  // gives 1260x700.
  GameObject& Element(GameObject& parent, const char* name, glm::vec2 aMin, glm::vec2 aMax,
                      glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
    GameObject& o = parent.AddChild(name);
    auto& rt = o.AddComponent<RectTransform>();
    rt.Place(aMin, aMax, pivot, pos);
    rt.sizeDelta = size;
    return o;
  }

  VirtualClock clock;
  // Takes the clock at construction, so the clock must be declared first: members are built in
  // declaration order.
  Engine engine{clock};
  GameObject* root = nullptr;
  Canvas* canvas = nullptr;
};

TEST_F(LayoutTest, AnchorsPivotAndPositionPlaceTheRectangle) {
  // The box of the remove-ads offer: middle of the right edge, 50 units in.
  GameObject& right =
      Element(*root, "Holder", {1, 0.5F}, {1, 0.5F}, {1, 0.5F}, {-50, 0}, {200, 100});
  // The pivot lands at (1280 - 50, 360). Pivot x 1 puts all 200 units to its left, pivot y 0.5
  // puts 50 on either side.
  ExpectRect(PlaceInCanvas(right)->rect, {1030, 310}, {1230, 410});
  // Stretched to the parent with 10-unit margins.
  GameObject& full = Element(*root, "Full", {0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {-20, -20});
  ExpectRect(PlaceInCanvas(full)->rect, {10, 10}, {1270, 710});
  // Nested in a bottom-left corner box.
  GameObject& corner = Element(*root, "Corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {300, 200});
  GameObject& inner = Element(corner, "Inner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 40});
  // The corner box ends at (320, 230), and the inner box hangs 50x40 back from that point.
  ExpectRect(PlaceInCanvas(inner)->rect, {270, 190}, {320, 230});
}

TEST_F(LayoutTest, ScaleActsAboutThePivotAndCarriesToChildren) {
  GameObject& box = Element(*root, "Box", {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {0, 0}, {100, 100});
  box.local().scale = glm::vec3(2.0F, 0.5F, 1.0F);
  // The pivot stays at (640, 360) while 100x100 becomes 200x50.
  ExpectRect(PlaceInCanvas(box)->rect, {640, 360}, {840, 410});
  GameObject& child = Element(box, "Child", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
  // The parent's scale turns 10x10 into 20x5, measured back from the scaled corner (840, 410).
  ExpectRect(PlaceInCanvas(child)->rect, {820, 405}, {840, 410});
  // A plain object in between passes the rectangle through.
  GameObject& plain = box.AddChild("Group");
  GameObject& deep = Element(plain, "Deep", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
  ExpectRect(PlaceInCanvas(deep)->rect, {640, 360}, {660, 365});
}

TEST_F(LayoutTest, CanvasScalesFromTheReferenceResolution) {
  EXPECT_FLOAT_EQ(canvas->ScaleFactor({1280, 720}), 1.0F);
  EXPECT_FLOAT_EQ(canvas->ScaleFactor({2560, 1440}), 2.0F);
  // A wider phone: a blend of width and height keeps the layout between both.
  const float k = canvas->ScaleFactor({2400, 1080});
  // The bounds are 1.5 from the height alone and 1.875 from the width alone.
  EXPECT_GT(k, 1080.0F / 720.0F);
  EXPECT_LT(k, 2400.0F / 1280.0F);
  EXPECT_FLOAT_EQ(canvas->ScaleFactor({0, 0}), 1.0F);  // a minimised window
  const glm::vec2 screen = CanvasToScreen(*canvas, {1280, 720}, {2560, 1440});
  EXPECT_EQ(screen, glm::vec2(2560, 0));  // top-right corner, pixels y down
  EXPECT_EQ(ScreenToCanvas(*canvas, screen, {2560, 1440}), glm::vec2(1280, 720));
}

TEST_F(LayoutTest, NoCanvasMeansNoPlacement) {
  GameObject& loose = engine.CreateObject("Loose");
  loose.AddComponent<RectTransform>();
  EXPECT_FALSE(PlaceInCanvas(loose).has_value());
}

TEST(UiRectOverlap, AreaOfSharedPart) {
  const UiRect a{{0, 0}, {10, 10}};
  EXPECT_FLOAT_EQ(OverlapArea(a, {{5, 5}, {20, 20}}), 25.0F);
  EXPECT_FLOAT_EQ(OverlapArea(a, {{2, 2}, {4, 4}}), 4.0F);     // inside
  EXPECT_FLOAT_EQ(OverlapArea(a, {{10, 0}, {20, 10}}), 0.0F);  // touching edges only
  EXPECT_FALSE(Overlaps(a, {{11, 11}, {12, 12}}));
  EXPECT_TRUE(a.Contains({10, 10}));
  ExpectRect(Intersection(a, {{5, -5}, {15, 5}}), {5, 0}, {10, 5});
}

}  // namespace
}  // namespace bv
