/*
 * Presses two kinds of kit button through a PointerRouter and checks their size, then sound and
 * look on Down, then the undone look on Up. No frame is run between these steps, so what is seen
 * comes from the router calls themselves.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_router.h"
#include "scenes/scene_kit.h"

namespace bv {
namespace {

TEST(KitFeedback, APressLooksPressedAndClicksAtOnceAndTheReleaseUndoesTheLook) {
  VirtualClock clock;
  Engine engine{clock};
  engine.RegisterScene("ui", [](Scene&) {});
  ASSERT_TRUE(engine.LoadSceneNow("ui"));
  GameObject& canvas = kit::MakeCanvas(*engine.activeScene(), "Canvas", 0);
  struct Case {
    const char* what;
    GameObject* button;
  };
  // Asked for less than a finger needs: both grow to the smallest touch target.
  const Case cases[] = {
      {"label button", &kit::MakeKitButton(canvas, "Small", "OK", {0, 0}, {60, 40})},
      {"icon button", &kit::MakeIconButton(canvas, "Round", "kit/icon_close", {300, 0}, 50)},
  };
  PointerRouter router{engine};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto placed = PlaceInCanvas(*c.button);
    ASSERT_TRUE(placed.has_value());
    EXPECT_GE(placed->rect.width(), kit::metrics::kMinTouch);
    EXPECT_GE(placed->rect.height(), kit::metrics::kMinTouch);
    // The router is given screen positions, so the middle of the button is converted from canvas
    // units for a 1280 by 720 window.
    const glm::vec2 centre = CanvasToScreen(*placed->canvas, placed->rect.center(), {1280, 720});
    auto* click = c.button->GetComponent<AudioSource>();
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->clip, "ButtonClick");
    // Silent before the press, so the playing state seen below comes from Down; the sound does not
    // wait for the release.
    EXPECT_FALSE(click->isPlaying());

    ASSERT_TRUE(router.Down(1, centre));
    // Before any frame runs: what the next frame draws is already the pressed look.
    EXPECT_LT(c.button->local().scale.x, 1.0F);
    EXPECT_LT(c.button->GetComponent<Button>()->CurrentTint().r, 1.0F);
    EXPECT_TRUE(click->isPlaying());
    router.Up(1, centre);
    EXPECT_FLOAT_EQ(c.button->local().scale.x, 1.0F);
    EXPECT_FLOAT_EQ(c.button->GetComponent<Button>()->CurrentTint().r, 1.0F);
  }
}

}  // namespace
}  // namespace bv
