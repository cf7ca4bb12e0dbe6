#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boot/startup_keys.h"
#include "platform/engine/engine.h"
#include "platform/render/font_atlas.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "scenes/game_runtime.h"
#include "scenes/scene_names.h"
#include "tests/settings/settings_test_support.h"

namespace bv {
namespace {

void VisitAll(GameObject& o, const std::function<void(GameObject&)>& visit) {
  visit(o);
  for (const auto& child : o.children()) {
    VisitAll(*child, visit);
  }
}

std::string PathOf(const GameObject& o) {
  return o.parent() == nullptr ? o.name() : PathOf(*o.parent()) + "/" + o.name();
}

// Every screen of the start-up and the menu, each as the game builds it.
class ScreenLookTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    GameOptions options;
    // A folder of its own: both checks of a screen run at once under a parallel ctest.
    options.dataDir = dataDir.path();
    options.contentDir = std::string(BRIMVALE_SOURCE_DIR) + "/content";
    options.virtualClock = true;
    options.seed = 1;
    runtime = GameRuntime::Create(options);
    ASSERT_NE(runtime, nullptr);
    ASSERT_TRUE(runtime->Start());
    Frames(10);  // the first scene makes the long-lived managers
    if (std::string(GetParam()) != kConsentSceneName) {
      engine().LoadScene(GetParam());
      for (int i = 0; i < 300 && engine().activeSceneName() != GetParam(); ++i) {
        Frames(1);
      }
    }
    ASSERT_EQ(engine().activeSceneName(), GetParam());
    Frames(30);
  }
  Engine& engine() { return runtime->engine(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      runtime->virtualClock()->Advance(1.0 / 60.0);
      engine().RunFrame();
    }
  }

  testing_support::TempFolder dataDir;
  std::unique_ptr<GameRuntime> runtime;
};

TEST_P(ScreenLookTest, EveryButtonIsABigTouchTarget) {
  int buttons = 0;
  engine().VisitRoots([&](GameObject& root) {
    VisitAll(root, [&](GameObject& o) {
      if (o.GetComponent<Button>() == nullptr) {
        return;
      }
      const auto placed = PlaceInCanvas(o);
      if (!placed) {
        return;  // not on a canvas (a simulated ad's own close box is the SDK's)
      }
      ++buttons;
      // Hidden panels count too: every button a player can ever see.
      EXPECT_GE(placed->rect.width(), 88.0F - 0.01F) << PathOf(o);
      EXPECT_GE(placed->rect.height(), 88.0F - 0.01F) << PathOf(o);
    });
  });
  if (std::string(GetParam()) != startup_scenes::kLoading) {  // the one screen without any
    EXPECT_GT(buttons, 0);
  }
}

TEST_P(ScreenLookTest, EveryTextStaysOnScreenAlsoInANarrowWindow) {
  FontAtlas font{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""};
  ASSERT_TRUE(font.hasFont());
  for (glm::vec2 screen :
       {glm::vec2(1280, 720), glm::vec2(960, 720), glm::vec2(720, 720), glm::vec2(1280, 540)}) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    UiDrawList list;
    BuildUiDrawList(engine(), screen, font, list);
    int outside = 0;
    for (const UiBatch& b : list.batches) {
      if (!b.font) {
        continue;
      }
      for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
        const glm::vec2 p = list.vertices[i].position;
        // Outlines reach a few pixels past their glyphs.
        outside +=
            (p.x < -4.0F || p.x > screen.x + 4.0F || p.y < -4.0F || p.y > screen.y + 4.0F) ? 1 : 0;
      }
    }
    EXPECT_EQ(outside, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(StartUpAndMenu, ScreenLookTest,
                         ::testing::Values(kConsentSceneName, startup_scenes::kAboutAds,
                                           startup_scenes::kWhatsNew, startup_scenes::kLoading,
                                           startup_scenes::kMain),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           return std::string(p.param);
                         });

}  // namespace
}  // namespace bv
