/*
 * Checks which events a button sends, in what order, and when it refuses input. Press, release and
 * click listeners write to one journal, so a single comparison shows order, repeats and missing
 * events. Tests use either Click for a whole tap or PointerDown and PointerUp for a hold, where a
 * release can happen without a click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"

namespace bv {
namespace {

// The members are public because the case functions in the refusal test reach them through a
// ButtonTest reference, which protected access would not allow from a derived test.
class ButtonTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine.RegisterScene("ui", [](Scene&) {});
    engine.LoadSceneNow("ui");
    panel = &engine.CreateObject("Panel");
    // The button sits on a child object, so a test can hide its parent and leave the button's own
    // switches alone.
    button = &panel->AddChild("Btn").AddComponent<Button>();
    button->AddPressListener([this] { journal.push_back("press"); });
    button->AddReleaseListener([this] { journal.push_back("release"); });
    button->AddClickListener([this] { journal.push_back("click"); });
  }

  VirtualClock clock;
  Engine engine{clock};
  GameObject* panel = nullptr;
  Button* button = nullptr;
  std::vector<std::string> journal;
};

TEST_F(ButtonTest, TapFiresPressReleaseThenClick) {
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(journal, (std::vector<std::string>{"press", "release", "click"}));
  EXPECT_FALSE(button->isHeld());
}

TEST_F(ButtonTest, RefusedWhenNotInteractableDisabledOrHidden) {
  struct Case {
    const char* what;
    void (*apply)(ButtonTest&);
  };
  const Case cases[] = {
      {"not interactable", [](ButtonTest& t) { t.button->interactable = false; }},
      {"component disabled", [](ButtonTest& t) { t.button->SetEnabled(false); }},
      {"own object inactive", [](ButtonTest& t) { t.button->gameObject().SetActive(false); }},
      {"parent inactive", [](ButtonTest& t) { t.panel->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one button, so all four switches are put back first; otherwise an earlier
    // case could cause the refusal and hide a failure in this one.
    button->interactable = true;
    button->SetEnabled(true);
    button->gameObject().SetActive(true);
    panel->SetActive(true);
    journal.clear();
    c.apply(*this);
    EXPECT_FALSE(button->Click());
    EXPECT_FALSE(button->PointerDown());
    EXPECT_FALSE(button->isHeld());
    EXPECT_TRUE(journal.empty());
  }
}

TEST_F(ButtonTest, HoldReportsPressAndReleaseOnce) {
  EXPECT_TRUE(button->PointerDown());
  EXPECT_FALSE(button->PointerDown());  // a second finger on a held pedal adds nothing
  EXPECT_TRUE(button->isHeld());
  EXPECT_FALSE(button->PointerUp(false));  // slid off: released, no click
  // False here means that no click came of it; the journal shows that the second lift sends no
  // second release either.
  EXPECT_FALSE(button->PointerUp());
  EXPECT_EQ(journal, (std::vector<std::string>{"press", "release"}));
}

TEST_F(ButtonTest, HidingAHeldButtonReleasesIt) {
  ASSERT_TRUE(button->PointerDown());
  // The parent is hidden, not the button, so the hold must also end when an ancestor goes
  // inactive, and without a click.
  panel->SetActive(false);
  EXPECT_FALSE(button->isHeld());
  EXPECT_EQ(journal, (std::vector<std::string>{"press", "release"}));
}

TEST_F(ButtonTest, BecomingNonInteractableWhileHeldStillReleasesButDoesNotClick) {
  ASSERT_TRUE(button->PointerDown());
  button->interactable = false;
  // The release is still sent so that whatever the press began gets its end; only the click
  // depends on being interactable.
  EXPECT_FALSE(button->PointerUp());
  EXPECT_EQ(journal, (std::vector<std::string>{"press", "release"}));
}

TEST_F(ButtonTest, ListenersMayRemoveListenersAndThrowWithoutStoppingOthers) {
  button->RemoveAllListeners();
  int later = 0;
  // The first listener empties the list during the call and the second throws, yet the third must
  // still run once. So a removal takes effect from the next click, and an exception stays with its
  // own listener.
  button->AddClickListener([this] { button->RemoveAllListeners(); });
  button->AddClickListener([] { throw std::runtime_error("handler failed"); });
  button->AddClickListener([&later] { ++later; });
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(button->Click());  // still accepted, but nobody listens any more
  EXPECT_EQ(later, 1);
}

TEST_F(ButtonTest, TintShowsPressedAndDisabledStates) {
  EXPECT_EQ(button->CurrentTint(), button->colors.normalColor);
  // The tint is read straight after each change, with no frame in between.
  button->PointerDown();
  EXPECT_EQ(button->CurrentTint(), button->colors.pressedColor);
  button->PointerUp();
  button->interactable = false;
  EXPECT_EQ(button->CurrentTint(), button->colors.disabledColor);
}

}  // namespace
}  // namespace bv
