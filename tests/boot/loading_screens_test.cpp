/*
 * Checks the "Loading" scene on the way back from a level, a component that loads a scene by name,
 * and the big-banner panel with its countdown. The base fixture fills the settings as a returning
 * player would have them and runs a launch until it reaches "Loading"; tests then set the static
 * FirstPlay flag, the ad behaviour or the time scale before going on. The panel tests add a small
 * scene of their own on top of that launch.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/bb_loading.h"
#include "boot/load_this_scene.h"
#include "boot_fixture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace bv::test {
namespace {

constexpr double kTolerance = 1.01 * Launch::kFrame;

/// A later launch, run until it is in "Loading" with the ads SDK started.
class LoadingScreens : public ::testing::Test {
 protected:
  // These values must be in the store before Start() builds the Launch; with all three at "Yes"
  // neither the consent panel nor a notice holds up the way to "Loading".
  void SetUp() override {
    store->SetString("IsPrivacyAccepted", "Yes");
    store->SetString("AboutAdvRead", "Yes");
    store->SetString("WhatsNewInThisUpdateRead56", "Yes");
  }
  // Uses EXPECT because an ASSERT can only return from a void function, and this one returns a
  // reference. The result stays owned by `game`.
  Launch& Start() {
    game = std::make_unique<Launch>(store, dir.path());
    game->SettleAnalytics();
    EXPECT_TRUE(game->RunUntilScene("Loading", 8.0));
    return *game;
  }
  // Counts over the whole ad log of the launch, so events from before the test's own steps are
  // included.
  int Count(const std::string& unit, const std::string& event) const {
    int n = 0;
    for (const auto& e : game->ads->log()) {
      n += (e.unit == unit && e.event == event) ? 1 : 0;
    }
    return n;
  }

  BootDir dir;
  std::shared_ptr<InMemorySettingsStore> store = std::make_shared<InMemorySettingsStore>();
  // Declared last and so destroyed first, while the store and the directory it was given still
  // exist.
  std::unique_ptr<Launch> game;
};

TEST_F(LoadingScreens, BackFromALevelShowsTheRegularInterstitialBetweenItsWaits) {
  Launch& g = Start();
  // With FirstPlay false the scene takes its return path with an interstitial; Start() came
  // through with the first-play path, which shows none.
  GameManager::FirstPlay = false;
  g.engine.SetTimeScale(0.0001);  // a paused level
  g.engine.LoadSceneNow("Loading");
  // No frame has run since the load, so the scene has to restore the normal time scale during
  // loading itself.
  EXPECT_DOUBLE_EQ(g.engine.timeScale(), 1.0);
  const auto mayAppear =
      g.RunUntil([&] { return g.Active("AdsManager/AdsCanvas/AdMayAppearPanel"); }, 6.0);
  ASSERT_TRUE(mayAppear);
  EXPECT_NEAR(*mayAppear, 4.0, kTolerance);
  ASSERT_TRUE(g.RunUntil([&] { return g.ads->showing().has_value(); }, 2.0));
  EXPECT_EQ(g.ads->showing(), "InterstitialAdId") << "the regular unit, never the special one";
  ASSERT_TRUE(g.ads->CloseShowing());
  const auto toMain = g.RunUntilScene("Main", 3.0);
  ASSERT_TRUE(toMain);
  EXPECT_NEAR(*toMain, 1.0, kTolerance);
  // Start() is covered too: this launch skipped the what's-new notice, whose play button leads to
  // the special unit.
  EXPECT_EQ(Count("InterstitialSpecialAdId", "show"), 0);
}

TEST_F(LoadingScreens, WithNoAdToShowTheWayBackTakesFourSecondsAndOne) {
  Launch& g = Start();
  // Fill goes off before the new request is made, and the 30 frames give that request half a
  // second to come back empty before the return begins.
  g.ads->SettingsFor("InterstitialAdId").fill = false;
  AdsManager::Instance(g.engine).LoadInterstitialAd();
  g.Frames(30);
  GameManager::FirstPlay = false;
  g.engine.LoadSceneNow("Loading");
  const auto toMain = g.RunUntilScene("Main", 8.0);
  ASSERT_TRUE(toMain);
  EXPECT_NEAR(*toMain, 5.0, kTolerance);
  EXPECT_EQ(Count("InterstitialAdId", "show"), 0);
  EXPECT_EQ(g.analytics.crashReporter->CustomKeys().at("InterAdCrash"), "InInterAdNotAvailable3");
}

TEST_F(LoadingScreens, LoadThisSceneLoadsTheSceneItIsGiven) {
  Launch& g = Start();
  g.engine.RegisterScene(
      "Holder", [](Scene& scene) { scene.CreateRoot("Back").AddComponent<LoadThisScene>(); });
  g.engine.LoadSceneNow("Holder");
  Component* c = g.engine.FindFirstActive("LoadThisScene");
  ASSERT_NE(c, nullptr);
  // Calls the method by its name with a string argument. The scene change is checked after one
  // more frame.
  EXPECT_TRUE(g.engine.operations().Call(*c, "LoadScene", std::string("Main")));
  g.Frames(1);
  EXPECT_EQ(g.engine.activeSceneName(), "Main");
}

class BigBannerPanel : public LoadingScreens {
 protected:
  /// A menu-like scene holding the panel; returns the panel, shown.
  GameObject& ShowPanel(Launch& g) {
    g.engine.RegisterScene("MenuLike", [](Scene& scene) {
      GameObject& canvas = scene.CreateRoot("Canvas");
      canvas.AddComponent<Canvas>();
      canvas.AddComponent<RectTransform>();
      BuildBBLoadingPanel(canvas);
    });
    g.engine.LoadSceneNow("MenuLike");
    GameObject* panel = g.engine.FindPath("Canvas/BBLoadingPanel");
    EXPECT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    // The panel is built inactive, so activating it is what starts the banners and the countdown.
    // No frame has run yet when it is returned.
    panel->SetActive(true);
    return *panel;
  }
  Button& Play(Launch& g) { return *g.engine.FindPath("**/PlayBtn")->GetComponent<Button>(); }
  std::string Label(Launch& g) {
    return g.engine.FindPath("**/PlayBtnWaitText")->GetComponent<Text>()->text;
  }
};

TEST_F(BigBannerPanel, HoldsPlayBackForFiveSecondsCountingDown) {
  Launch& g = Start();
  ShowPanel(g);
  g.Frames(1);
  EXPECT_TRUE(g.ads->Banners().at("banner1").visible);
  EXPECT_TRUE(g.ads->Banners().at("banner2").visible);
  EXPECT_FALSE(g.ads->Banners().at("banner0").visible) << "the menu banner is not part of it";

  // The condition is evaluated again and again during the wait, and a text is added when it
  // differs from the last one. The list therefore holds the texts in order, including the one in
  // the frame that ends the wait: a "PLAY IN 00" at that point would fail the comparison below.
  std::vector<std::string> labels;
  const auto ready = g.RunUntil(
      [&] {
        if (labels.empty() || labels.back() != Label(g)) {
          labels.push_back(Label(g));
        }
        // Checked at each evaluation, so the wait display and the button may not disagree even for
        // a single frame in between.
        EXPECT_EQ(g.Active("**/WaitHolder"), !Play(g).interactable);
        return Play(g).interactable;
      },
      8.0);
  ASSERT_TRUE(ready);
  EXPECT_NEAR(*ready, 5.0, kTolerance);
  EXPECT_EQ(labels, (std::vector<std::string>{"PLAY IN 05", "PLAY IN 04", "PLAY IN 03",
                                              "PLAY IN 02", "PLAY IN 01"}));
  EXPECT_TRUE(g.Active("**/PlayHolder"));
  EXPECT_FALSE(g.Active("**/WaitHolder"));

  ASSERT_TRUE(g.Click("**/PlayBtn"));
  g.Frames(1);
  EXPECT_FALSE(g.ads->Banners().at("banner1").visible);
  EXPECT_FALSE(g.ads->Banners().at("banner2").visible);
}

TEST_F(BigBannerPanel, PlayCannotBePressedDuringTheCountdown) {
  Launch& g = Start();
  ShowPanel(g);
  // 60 frames are 1 s, well inside the 5 s countdown, so the click must be refused and the banners
  // must stay.
  g.Frames(60);
  EXPECT_FALSE(g.Click("**/PlayBtn"));
  EXPECT_TRUE(g.ads->Banners().at("banner1").visible);
}

TEST_F(BigBannerPanel, APausedMenuHoldsTheCountdown) {
  Launch& g = Start();
  ShowPanel(g);
  g.engine.SetTimeScale(0.0001);
  // 600 frames are 10 s of real time, twice the countdown, but at this scale only 10 x 0.0001 =
  // 0.001 game seconds, so the first label must still be there.
  g.Frames(60 * 10);
  EXPECT_FALSE(Play(g).interactable) << "the countdown counts game seconds";
  EXPECT_EQ(Label(g), "PLAY IN 05");
}

}  // namespace
}  // namespace bv::test
