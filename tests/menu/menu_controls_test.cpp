/*
 * Checks two menu helpers on a bare engine with a virtual clock: the keyboard, which turns an Esc
 * press into a click on a back control, and the pager, which shows one item of a list at a time.
 * Scenes are built in lambdas that hand their objects out through captured pointers, which are
 * null until LoadSceneNow has run.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menu/menu_keyboard.h"
#include "menu/selection_left_right.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/input_state.h"

namespace bv::test {
namespace {

class MenuControls : public ::testing::Test {
 protected:
  void Frame() {
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
  // The listener keeps a reference to the counter, which therefore has to outlive the clicks.
  GameObject& Control(GameObject& parent, const std::string& name, int& clicks) {
    GameObject& o = parent.AddChild(name);
    o.AddComponent<Button>().AddClickListener([&clicks] { ++clicks; });
    return o;
  }

  // Declared before the engine, which is built from it; members are constructed in this order.
  VirtualClock clock;
  Engine engine{clock};
};

TEST_F(MenuControls, EscTapsTheFirstUsableBackControlOnly) {
  auto input = std::make_shared<InputState>();
  engine.SetService<InputState>(input);
  int closeClicks = 0;
  int exitClicks = 0;
  GameObject* close = nullptr;
  GameObject* exit = nullptr;
  engine.RegisterScene("Main", [&](Scene& scene) {
    GameObject& root = scene.CreateRoot("Menu");
    close = &Control(root, "CloseBtn", closeClicks);
    exit = &Control(root, "ExitGameBtn", exitClicks);
    root.AddComponent<MenuKeyboard>().BackButtons = {close, exit};
  });
  input->pausePresses = 4;  // pressed in the scene before: not replayed
  ASSERT_TRUE(engine.LoadSceneNow("Main"));
  Frame();
  EXPECT_EQ(closeClicks + exitClicks, 0);

  // A running total, not a key state: raising it by one is one press, answered in the next frame.
  ++input->pausePresses;
  Frame();
  EXPECT_EQ(closeClicks, 1) << "the popup's close button comes first";
  close->SetActive(false);
  ++input->pausePresses;
  Frame();
  EXPECT_EQ(exitClicks, 1);
  exit->GetComponent<Button>()->interactable = false;
  ++input->pausePresses;
  // Close is still inactive and exit no longer interactable, so the press finds no target; the
  // second frame shows that it is not answered late either.
  Frame();
  Frame();
  EXPECT_EQ(closeClicks + exitClicks, 2) << "nothing usable: nothing happens";
}

TEST_F(MenuControls, PagerShowsOneItemAndHidesTheButtonThatLeadsNowhere) {
  SelectionLeftRight* pager = nullptr;
  std::vector<GameObject*> items;
  GameObject* left = nullptr;
  GameObject* right = nullptr;
  engine.RegisterScene("Main", [&](Scene& scene) {
    GameObject& root = scene.CreateRoot("Pager");
    pager = &root.AddComponent<SelectionLeftRight>();
    for (int i = 0; i < 3; ++i) {
      items.push_back(&root.AddChild("Item" + std::to_string(i)));
      items.back()->SetActive(i == 0);
      pager->Items.emplace_back(items.back());
    }
    left = &root.AddChild("LeftBtn");
    left->SetActive(false);
    right = &root.AddChild("RightBtn");
    pager->LeftBtn = left;
    pager->RightBtn = right;
  });
  ASSERT_TRUE(engine.LoadSceneNow("Main"));
  struct Step {
    int by;
    int shown;
    bool leftShown;
    bool rightShown;
  };
  // The pager starts at item 0 of 3. The third +1 would reach 3 and stays at 2, the third -1 stays
  // at 0, and so does -5; at either end the button on that side is hidden.
  const Step steps[] = {{1, 1, true, true},  {1, 2, true, false},  {1, 2, true, false},
                        {-1, 1, true, true}, {-1, 0, false, true}, {-1, 0, false, true},
                        {-5, 0, false, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.by) + " to " + std::to_string(s.shown));
    pager->ShowItem(s.by);
    EXPECT_EQ(pager->CurrentItem, s.shown);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(items[static_cast<std::size_t>(i)]->activeSelf(), i == s.shown) << i;
    }
    EXPECT_EQ(left->activeSelf(), s.leftShown);
    EXPECT_EQ(right->activeSelf(), s.rightShown);
  }
}

}  // namespace
}  // namespace bv::test
