/*
 * Exercises the toggle, grid, pager and mask on a small canvas, mostly by sending touches through
 * the pointer router. The fixture builds elements under one canvas root and notes clicked button
 * names; the pager fixture adds a clipped window with three pages. Layout and sliding need frames,
 * which tests run on a virtual clock before they check positions. Canvas y grows upwards and
 * screen y downwards, so points away from the middle line must be converted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/horizontal_pager.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"

namespace bv {
namespace {

// Screen pixels equal canvas units at 1280x720 (y flipped): these help place pointers.
glm::vec2 Screen(glm::vec2 canvasPoint) {
  // Canvas point (600, 500) becomes screen point (600, 220); y = 360 maps to itself, which is why
  // some tests pass it directly.
  return {canvasPoint.x, 720.0F - canvasPoint.y};
}

class KitControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene("ui", [](Scene&) {});
    engine.LoadSceneNow("ui");
    root = &engine.CreateObject("Canvas");
    root->AddComponent<Canvas>();
  }
  // The position is the offset of the element's centre from its parent's centre, so {0, 0} with
  // size 400 by 400 under the canvas covers 440..840 by 160..560.
  GameObject& Element(GameObject& parent, const char* name, glm::vec2 pos, glm::vec2 size) {
    GameObject& o = parent.AddChild(name);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return o;
  }
  Button& ButtonAt(GameObject& parent, std::string name, glm::vec2 pos, glm::vec2 size) {
    GameObject& o = Element(parent, name.c_str(), pos, size);
    o.AddComponent<Image>();
    auto& b = o.AddComponent<Button>();
    // The listener keeps its own copy of the name, since it runs long after this call has
    // returned.
    b.AddClickListener([this, name] { clicks.push_back(name); });
    return b;
  }
  void Frames(int n, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(seconds);
      engine.RunFrame();
    }
  }

  // The order matters: the engine is built from the clock, and the router from the engine.
  VirtualClock clock;
  Engine engine{clock};
  PointerRouter router{engine};
  GameObject* root = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(KitControlsTest, ToggleFlipsOnClickShowsItsGraphicsAndReportsChangesOnly) {
  GameObject& o = Element(*root, "Sound", {0, 0}, {100, 100});
  o.AddComponent<Image>();
  Button& button = o.AddComponent<Button>();
  GameObject& on = Element(o, "On", {0, 0}, {50, 50});
  GameObject& off = Element(o, "Off", {0, 0}, {50, 50});
  auto& toggle = o.AddComponent<Toggle>();
  toggle.graphic = on;
  toggle.offGraphic = off;
  std::vector<bool> heard;
  toggle.AddValueChangedListener([&heard](bool v) { heard.push_back(v); });
  // Sets the starting state after the listener is attached, so a report sent from here would show
  // up in the list.
  toggle.SetIsOnWithoutNotify(true);

  // Through the pointer router like a finger: nothing there knows about toggles.
  ASSERT_TRUE(router.Down(1, Screen({640, 360})));
  router.Up(1, Screen({640, 360}));
  EXPECT_FALSE(toggle.isOn());
  EXPECT_FALSE(on.activeSelf());
  EXPECT_TRUE(off.activeSelf());
  EXPECT_TRUE(button.Click());
  EXPECT_TRUE(toggle.isOn());
  toggle.SetIsOn(true);  // no change, no report
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_TRUE(off.activeSelf());
  // Two entries, one for the touch and one for Click; setting the same value and the silent setter
  // add none, though the silent one still swaps the graphics.
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(KitControlsTest, GridPlacesVisibleChildrenRowByRow) {
  // The first centre is x = 5 + 100 / 2 = 55 and y = -(5 + 50 / 2) = -30. The next column is 100 +
  // 10 farther right, at 165, and the next row 50 + 20 lower, at -100.
  struct Case {
    const char* what;
    float width;
    int columns;
    bool center;
    int children;
    int hidden;  // index of a hidden child, or -1
    std::vector<glm::vec2> expected;
  };
  // Cells 100x50, spacing 10x20, padding 5; positions are cell centres from the top left.
  const std::vector<Case> cases = {
      {"fixed columns, left aligned", 400, 2, false, 3, -1, {{55, -30}, {165, -30}, {55, -100}}},
      {"as many as fit: (330-10+10)/110 = 3",
       330,
       0,
       false,
       4,
       -1,
       {{55, -30}, {165, -30}, {275, -30}, {55, -100}}},
      {"narrower than a cell still makes one column", 60, 0, false, 2, -1, {{55, -30}, {55, -100}}},
      {"hidden children leave no gap", 400, 2, false, 3, 1, {{55, -30}, {165, -30}}},
      {"rows centred across the width", 400, 2, true, 2, -1, {{145, -30}, {255, -30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& g = Element(*root, "Grid", {0, 0}, {c.width, 300});
    auto& grid = g.AddComponent<GridLayout>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 20};
    grid.padding = 5;
    // Zero asks for as many columns as fit. At width 60 the sum (60 - 10 + 10) / 110 gives none,
    // and the grid still uses one.
    grid.columns = c.columns;
    // Two cells and their gap are 210 wide; in a width of 400 that leaves 95 on each side, so the
    // first centre is 95 + 50 = 145.
    grid.centerRows = c.center;
    std::vector<GameObject*> cells;
    for (int i = 0; i < c.children; ++i) {
      // Cells start at the origin with size 1 by 1, so the checked places and sizes can only come
      // from Arrange.
      cells.push_back(&Element(g, "Cell", {0, 0}, {1, 1}));
    }
    if (c.hidden >= 0) {
      // Hidden before Arrange: with the middle of three cells gone, the third takes the second
      // place at x = 165.
      cells[static_cast<std::size_t>(c.hidden)]->SetActive(false);
    }
    grid.Arrange();
    std::vector<glm::vec2> placed;
    for (GameObject* cell : cells) {
      if (cell->activeSelf()) {
        const auto* rt = cell->GetComponent<RectTransform>();
        placed.push_back(rt->anchoredPosition);
        EXPECT_EQ(rt->sizeDelta, glm::vec2(100, 50));
        // This anchor is the parent's top left corner, which is why the expected y values are
        // negative.
        EXPECT_EQ(rt->anchorMin, glm::vec2(0, 1));
      }
    }
    EXPECT_EQ(placed, c.expected);
    engine.Destroy(g);
  }
}

class PagerTest : public KitControlsTest {
 protected:
  void SetUp() override {
    // The base must run first, because it creates the root that the window is attached to.
    KitControlsTest::SetUp();
    // A 600x300 window in the middle of the screen, three pages with a button each.
    window = &Element(*root, "Window", {0, 0}, {600, 300});
    window->AddComponent<Image>();
    window->AddComponent<RectMask>();
    pager = &window->AddComponent<HorizontalPager>();
    GameObject& content = Element(*window, "Content", {0, 0}, {600, 300});
    pager->content = content;
    for (int i = 0; i < 3; ++i) {
      // The pages start on top of one another; the pager sets them side by side, one page width
      // apart.
      GameObject& page = Element(content, "Page", {0, 0}, {600, 300});
      ButtonAt(page, "Play" + std::to_string(i), {0, 0}, {200, 100});
    }
    pager->AddPageChangedListener([this](int p) { pages.push_back(p); });
    // One frame lets the pager lay out its pages before the first touch.
    Frames(1);
  }
  // Moves in four equal parts with a frame after each, so the pager sees a drag and not a jump:
  // 640 to 480 passes 600, 560 and 520.
  void Drag(float fromX, float toX, float y = 360) {
    ASSERT_TRUE(router.Down(1, {fromX, y}));
    for (int i = 1; i <= 4; ++i) {
      router.Move(1, {fromX + (toX - fromX) * static_cast<float>(i) / 4.0F, y});
      Frames(1);
    }
    router.Up(1, {toX, y});
  }

  GameObject* window = nullptr;
  HorizontalPager* pager = nullptr;
  std::vector<int> pages;
};

TEST_F(PagerTest, TapOnAPageButtonClicksItAndTurnsNothing) {
  ASSERT_TRUE(router.Down(1, {640, 360}));
  router.Move(1, {645, 362});  // a finger wobbles less than the drag threshold
  router.Up(1, {645, 362});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play0"}));
  EXPECT_EQ(pager->currentPage(), 0);
}

TEST_F(PagerTest, SwipesStartedOnAButtonTurnPagesWithoutClicking) {
  struct Step {
    const char* what;
    float from, to;
    int page;
  };
  // The steps build on one another, each starting from the page the last one left. A fifth of a
  // 600 page is 120, so 80 springs back and 160 turns. The long drag covers two widths but stops
  // at page 2, the last one.
  const Step steps[] = {
      {"a short swipe springs back", 640, 560, 0},
      {"past a fifth of a page turns to the next", 640, 480, 1},
      {"two pages' worth turns two", 900, -300, 2},
      {"nothing after the last page", 640, 100, 2},
      {"back by one", 500, 700, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Drag(s.from, s.to);
    // The page number changes on release, while the content still has to slide; the 60 frames give
    // it one second to come to rest.
    EXPECT_EQ(pager->currentPage(), s.page);
    Frames(60);
    EXPECT_TRUE(pager->isSettled());
    EXPECT_FLOAT_EQ(pager->offset(), -600.0F * static_cast<float>(s.page));
  }
  EXPECT_TRUE(clicks.empty());
  // The swipe that springs back and the one past the last page change nothing, so five drags give
  // three reports.
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 1}));
}

TEST_F(PagerTest, PagesOutsideTheWindowCannotBePressed) {
  // Page 1's button lies at x = 640 + 600, off the window and off the screen's left half:
  // move it in view of the screen but keep it clipped by the window.
  pager->pageWidth = 400;
  Frames(1);
  // The window covers x from 340 to 940, so this point is on the 1280 wide screen but outside the
  // mask.
  const glm::vec2 page1Button{640 + 400, 360};
  EXPECT_EQ(router.HitTest(page1Button), nullptr);
  // Shown without the slide, page 1 has its button in the middle of the window, where the same
  // button can now be pressed.
  pager->ShowPage(1, false);
  Frames(1);
  ASSERT_TRUE(router.Down(1, {640, 360}));
  router.Up(1, {640, 360});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play1"}));
}

TEST_F(PagerTest, ShowPageClampsAndReportsOnlyChanges) {
  // 7 is clamped to page 2, so the next call changes nothing, and -3 is clamped to 0. The last
  // call skips the slide, so the offset is already 0 with no frame run.
  pager->ShowPage(7);
  pager->ShowPage(2);
  pager->ShowPage(-3, false);
  EXPECT_EQ(pager->currentPage(), 0);
  EXPECT_FLOAT_EQ(pager->offset(), 0.0F);
  EXPECT_EQ(pages, (std::vector<int>{2, 0}));
}

TEST_F(KitControlsTest, NestedMasksClipToTheirCommonPart) {
  GameObject& outer = Element(*root, "Outer", {0, 0}, {400, 400});  // 440..840 x 160..560
  outer.AddComponent<RectMask>();
  GameObject& inner = Element(outer, "Inner", {100, 0}, {400, 200});  // 540..940 x 260..460
  inner.AddComponent<RectMask>();
  // Centred at (740, 360), the button covers 340..1140 across and more than the full height, so
  // the points below all lie on it and only the masks can turn them away.
  ButtonAt(inner, "Wide", {0, 0}, {800, 800});
  // The common part takes the larger of the lower edges and the smaller of the upper ones:
  // 540..840 across and 260..460 in height.
  const auto clip = ClipRectOf(*inner.children().front());
  ASSERT_TRUE(clip.has_value());
  EXPECT_EQ(clip->min, glm::vec2(540, 260));
  EXPECT_EQ(clip->max, glm::vec2(840, 460));
  EXPECT_NE(router.HitTest(Screen({600, 300})), nullptr);
  EXPECT_EQ(router.HitTest(Screen({900, 300})), nullptr);  // inside inner, outside outer
  EXPECT_EQ(router.HitTest(Screen({600, 500})), nullptr);  // inside outer, outside inner
  // With the inner mask off only the outer one clips, and (600, 500) lies inside its 440..840 by
  // 160..560.
  inner.GetComponent<RectMask>()->SetEnabled(false);
  EXPECT_NE(router.HitTest(Screen({600, 500})), nullptr);
}

}  // namespace
}  // namespace bv
