/*
 * Follows whole launches inside the test process, from the consent scene through the two notices
 * and "Loading" to "Main". A test prepares the shared settings store, creates a Launch, and then
 * alternates clicks with RunUntil calls that return the time waited, or nothing when the limit
 * passes. Scenes, stored answers, ad events and crash breadcrumbs are compared along the way.
 * Since the store and the directory belong to the fixture, a second Launch in the same test sees
 * what the first one saved.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot_fixture.h"

namespace bv::test {
namespace {

// "To within a frame" of 1/60 s: a wait is met in the first frame at or after its end, and a
// Start (where the scenes' waits begin) runs in the frame after its scene loads.
constexpr double kTolerance = 1.01 * Launch::kFrame;
constexpr const char* kPrivacyPanel = "Canvas/PrivacyPanel";
// Both notices are children of the ad manager, which survives scene changes, so these paths also
// work after the consent scene is gone.
constexpr const char* kNoInternet = "AdsManager/AdsCanvas/NoInternetPopup";
constexpr const char* kAdMayAppear = "AdsManager/AdsCanvas/AdMayAppearPanel";

class StartupFlow : public ::testing::Test {
 protected:
  // Each call builds a fresh game on the same store and directory. The caller owns it and can end
  // it early, as the test of closing during the loading wait does.
  std::unique_ptr<Launch> NewLaunch(bool reachable = true) {
    return std::make_unique<Launch>(store, dir.path(), reachable);
  }
  // Call this before creating the Launch. An explicit "No" is kept as it is, because the first-run
  // step fills in absent keys only.
  void MarkSeen(bool privacy, bool aboutAds, bool whatsNew) {
    store->SetString("IsPrivacyAccepted", privacy ? "Yes" : "No");
    store->SetString("AboutAdvRead", aboutAds ? "Yes" : "No");
    store->SetString("WhatsNewInThisUpdateRead56", whatsNew ? "Yes" : "No");
  }

  BootDir dir;
  std::shared_ptr<InMemorySettingsStore> store = std::make_shared<InMemorySettingsStore>();
};

TEST_F(StartupFlow, FirstLaunchGoesThroughBothNoticesWithTheirWaits) {
  auto game = NewLaunch();
  Launch& g = *game;
  g.SettleAnalytics();

  // Consent scene: the panel after 1 s.
  const auto panel = g.RunUntil([&] { return g.Active(kPrivacyPanel); }, 3.0);
  ASSERT_TRUE(panel);
  // Read from the clock and not from *panel, which counts from the RunUntil call: the 1 s is meant
  // from the start of the launch.
  EXPECT_NEAR(g.clock.Now(), 1.0, kTolerance);
  // The keys were absent at the start, so these "No" values were written by the launch itself.
  // Until the player accepts, the ads SDK must also stay uninitialized.
  EXPECT_EQ(store->GetString("IsPrivacyAccepted"), "No");
  EXPECT_EQ(store->GetString("AboutAdvRead"), "No");
  EXPECT_EQ(store->GetString("WhatsNewInThisUpdateRead56"), "No");
  EXPECT_FALSE(g.ads->initialized());

  // Accept: the loading indicator, the ads SDK starts, "AboutAds" 5 s later.
  ASSERT_TRUE(g.Click("Canvas/PrivacyPanel/AcceptBtn"));
  // No frame has run since the click: the answer is stored and the panels are swapped in the click
  // itself, so quitting right afterwards cannot lose the consent.
  EXPECT_EQ(store->GetString("IsPrivacyAccepted"), "Yes");
  EXPECT_FALSE(g.Active(kPrivacyPanel));
  EXPECT_TRUE(g.Active("Canvas/LoadingPanel"));
  const auto toAboutAds = g.RunUntilScene("AboutAds", 8.0);
  ASSERT_TRUE(toAboutAds);
  EXPECT_NEAR(*toAboutAds, 5.0, kTolerance);
  EXPECT_TRUE(g.ads->initialized());
  // Already "Yes" on arrival, before the player has accepted the notice. The key records that the
  // scene was reached, not that its button was pressed.
  EXPECT_EQ(store->GetString("AboutAdvRead"), "Yes");

  // Advertising notice: accept offered after 4 s, next scene 2 s after accepting.
  EXPECT_TRUE(g.Active("Canvas/AboutAdsPanel/WaitingObj"));
  // A click on the button while it is still hidden must be refused, so the 4 s cannot be skipped.
  EXPECT_FALSE(g.Click("Canvas/AboutAdsPanel/AcceptBtnObj"));
  const auto offered =
      g.RunUntil([&] { return g.Active("Canvas/AboutAdsPanel/AcceptBtnObj"); }, 6.0);
  ASSERT_TRUE(offered);
  EXPECT_NEAR(*offered, 4.0, kTolerance);
  EXPECT_FALSE(g.Active("Canvas/AboutAdsPanel/WaitingObj"));
  ASSERT_TRUE(g.Click("Canvas/AboutAdsPanel/AcceptBtnObj"));
  const auto toWhatsNew = g.RunUntilScene("WhatsNewInThisUpdate", 4.0);
  ASSERT_TRUE(toWhatsNew);
  EXPECT_NEAR(*toWhatsNew, 2.0, kTolerance);
  EXPECT_EQ(store->GetString("WhatsNewInThisUpdateRead56"), "Yes");

  // What's-new notice: play after 4 s; then 1 s, the special interstitial, 1 s.
  const auto play = g.RunUntil([&] { return g.Active("Canvas/WhatsNewPanel/PlayBtnObj"); }, 6.0);
  ASSERT_TRUE(play);
  EXPECT_NEAR(*play, 4.0, kTolerance);
  ASSERT_TRUE(g.Click("Canvas/WhatsNewPanel/PlayBtnObj"));
  const auto mayAppear = g.RunUntil([&] { return g.Active(kAdMayAppear); }, 3.0);
  ASSERT_TRUE(mayAppear);
  EXPECT_NEAR(*mayAppear, 1.0, kTolerance);
  const auto shown = g.RunUntil([&] { return g.ads->showing().has_value(); }, 3.0);
  ASSERT_TRUE(shown);
  // Counted from the moment the "ad may appear" notice was seen, so the ad opens about 2 s after
  // the press of play.
  EXPECT_NEAR(*shown, 1.0, kTolerance);
  EXPECT_EQ(g.ads->showing(), "InterstitialSpecialAdId");
  // 30 frames are half a second with the ad open; the 1 s wait that leads to "Loading" may begin
  // only once it is closed.
  g.Frames(30);
  EXPECT_EQ(g.engine.activeSceneName(), "WhatsNewInThisUpdate") << "waits for the ad to close";
  ASSERT_TRUE(g.ads->CloseShowing());
  const auto toLoading = g.RunUntilScene("Loading", 3.0);
  ASSERT_TRUE(toLoading);
  EXPECT_NEAR(*toLoading, 1.0, kTolerance);
  EXPECT_FALSE(g.Active(kAdMayAppear));

  // The crash key holds just its latest value, while the breadcrumbs keep the steps in the order
  // they were taken.
  EXPECT_EQ(g.analytics.crashReporter->CustomKeys().at("InterAdCrash"), "InInterSpecial2");
  const std::vector<std::string> crumbs = g.analytics.crashReporter->Breadcrumbs();
  const std::vector<std::string> expected = {
      "InterAdCrash: Started", "InterAdCrash: InInterSpecial1", "InterAdCrash: InInterSpecial2"};
  // Guards the next line, where end() - 3 would be out of range with fewer than three breadcrumbs.
  // Earlier ones are ignored.
  ASSERT_GE(crumbs.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(crumbs.end() - 3, crumbs.end()), expected);

  // First entry into the menu: 5 s in "Loading", no interstitial.
  const auto toMain = g.RunUntilScene("Main", 8.0);
  ASSERT_TRUE(toMain);
  EXPECT_NEAR(*toMain, 5.0, kTolerance);
  // Counts shows of whichever unit over the whole launch. The one expected is the special
  // interstitial after the what's-new notice, so "Loading" itself added none.
  int shows = 0;
  for (const auto& entry : g.ads->log()) {
    shows += entry.event == "show" ? 1 : 0;
  }
  EXPECT_EQ(shows, 1);
}

TEST_F(StartupFlow, LaterLaunchGoesStraightToLoading) {
  MarkSeen(true, true, true);
  auto game = NewLaunch();
  Launch& g = *game;
  // Remembers a panel seen in any evaluated frame. Looking once at the end would miss it, since
  // the scene has changed by then.
  bool askedAgain = false;
  const auto toLoading = g.RunUntil(
      [&] {
        askedAgain = askedAgain || g.Active(kPrivacyPanel);
        return g.engine.activeSceneName() == "Loading";
      },
      10.0);
  ASSERT_TRUE(toLoading);
  // 1 s before the consent check plus the 5 s loading wait. The notices add nothing because both
  // are marked as seen.
  EXPECT_NEAR(*toLoading, 6.0, kTolerance);
  EXPECT_FALSE(askedAgain);
  EXPECT_TRUE(g.ads->initialized()) << "the ads SDK starts on every launch";
  const auto toMain = g.RunUntilScene("Main", 8.0);
  ASSERT_TRUE(toMain);
  EXPECT_NEAR(*toMain, 5.0, kTolerance);
}

TEST_F(StartupFlow, WithoutAnAdsServiceTheFlowReachesTheMenuWithoutAds) {
  MarkSeen(true, true, true);
  // Only the service is left out, while g.ads still exists and can be asked at the end whether
  // anything initialized it.
  Launch g(store, dir.path(), /*reachable=*/true, /*adsService=*/false);
  ASSERT_TRUE(g.RunUntilScene("Loading", 10.0));
  const auto toMain = g.RunUntilScene("Main", 8.0);
  ASSERT_TRUE(toMain) << "the wait for an interstitial must not hang";
  // The same 5 s as with ads: a lacking service must neither lengthen nor shorten the wait.
  EXPECT_NEAR(*toMain, 5.0, kTolerance);
  EXPECT_FALSE(g.ads->initialized()) << "nothing reached the ad manager";
}

TEST_F(StartupFlow, OnlyTheUnseenNoticeIsShown) {
  MarkSeen(true, true, false);
  auto game = NewLaunch();
  ASSERT_TRUE(game->RunUntilScene("WhatsNewInThisUpdate", 8.0));
  // Stored on arrival without a click, just as the advertising notice is.
  EXPECT_EQ(store->GetString("WhatsNewInThisUpdateRead56"), "Yes");
}

TEST_F(StartupFlow, ClosingDuringTheLoadingWaitShowsTheAdvertisingNoticeNextTime) {
  {
    auto first = NewLaunch();
    ASSERT_TRUE(first->RunUntil([&] { return first->Active(kPrivacyPanel); }, 3.0));
    ASSERT_TRUE(first->Click("Canvas/PrivacyPanel/AcceptBtn"));
    // 120 frames are 2 s, inside the 5 s wait between accepting and "AboutAds". Leaving the block
    // then destroys the game in mid-wait.
    first->Frames(120);
    EXPECT_EQ(first->engine.activeSceneName(), kConsentSceneName);
  }
  // The notice was never reached, so it has to stay unread even though the privacy policy was
  // accepted.
  EXPECT_EQ(store->GetString("AboutAdvRead"), "No");
  auto second = NewLaunch();
  bool askedAgain = false;
  ASSERT_TRUE(second->RunUntil(
      [&] {
        askedAgain = askedAgain || second->Active(kPrivacyPanel);
        return second->engine.activeSceneName() == "AboutAds";
      },
      10.0));
  // The consent was saved at the click and so outlives the early end; only the notice is still
  // owed.
  EXPECT_FALSE(askedAgain);
}

TEST_F(StartupFlow, OfflineFirstLaunchWaitsBehindTheNoInternetNotice) {
  auto game = NewLaunch(/*reachable=*/false);
  Launch& g = *game;
  const auto popup = g.RunUntil([&] { return g.Active(kNoInternet); }, 3.0);
  ASSERT_TRUE(popup);
  EXPECT_NEAR(g.clock.Now(), 1.0, kTolerance);
  // The consent scene's waits count real time: a stopped game still gets here.
  g.engine.SetTimeScale(0.0);
  // 30 s of real time with the game clock stopped, and the notice must still hold the flow back.
  g.Frames(60 * 30);
  EXPECT_TRUE(g.Active(kNoInternet));
  EXPECT_FALSE(g.Active(kPrivacyPanel));
  EXPECT_EQ(g.engine.activeSceneName(), kConsentSceneName);
  g.engine.SetTimeScale(1.0);

  g.SetReachable(true);
  const auto back = g.RunUntil([&] { return g.Active(kPrivacyPanel); }, 1.0);
  ASSERT_TRUE(back);
  // Two frames are about 0.033 s, so the panel follows the returning network at once and does not
  // wait for another full second.
  EXPECT_LE(*back, 2 * Launch::kFrame);
  EXPECT_FALSE(g.Active(kNoInternet));
}

TEST_F(StartupFlow, OfflinePlayAllowedSkipsTheConnectionCheck) {
  // Set before the launch, so it is in place when the connection check would come.
  store->SetString("IsOffline", "Yes");
  auto game = NewLaunch(/*reachable=*/false);
  Launch& g = *game;
  bool popupShown = false;
  ASSERT_TRUE(g.RunUntil(
      [&] {
        popupShown = popupShown || g.Active(kNoInternet);
        return g.Active(kPrivacyPanel);
      },
      3.0));
  // The network is unreachable throughout, so the panel can have appeared only because the check
  // was passed over.
  EXPECT_FALSE(popupShown);
}

TEST_F(StartupFlow, TheConsentSceneCarriesTheConfiguredManagers) {
  auto game = NewLaunch();
  Launch& g = *game;
  // Existing() reports a manager without making one, while Instance() would create it and so hide
  // a scene that lacks it.
  GameManager* gm = GameManager::Existing();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->gameObject().name(), "GameManager");
  EXPECT_EQ(store->GetString("DifficultyLevel"), "Hard") << "first-run values written";
  AdsManager* ads = AdsManager::Existing();
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(ads->InterstitialSpecialAdId, "sim-interstitial-special-1");
  EXPECT_EQ(ads->bannerAd.size(), 3U);
  // The manager's references must point at the very objects found by path, not merely at objects
  // of some kind.
  EXPECT_EQ(ads->NoInternetPopup.get(), g.engine.FindPath(kNoInternet));
  EXPECT_EQ(ads->AdMayAppearPanel.get(), g.engine.FindPath(kAdMayAppear));
  ASSERT_NE(AnalyticsManager::Existing(), nullptr);
  g.SettleAnalytics();
  EXPECT_TRUE(AnalyticsManager::Existing()->IsReadyToUse());

  // All three survive the scene change, with the notices under the ad manager.
  g.engine.LoadSceneNow("Loading");
  // Comparing addresses shows that the same objects lived on and were not replaced by new ones
  // with equal settings.
  EXPECT_EQ(GameManager::Existing(), gm);
  EXPECT_EQ(AdsManager::Existing(), ads);
  EXPECT_NE(g.engine.FindPath(kNoInternet), nullptr);
}

TEST_F(StartupFlow, ASecondPressOfPlayDoesNotAskForASecondInterstitial) {
  MarkSeen(true, true, false);
  auto game = NewLaunch();
  Launch& g = *game;
  g.SettleAnalytics();
  ASSERT_TRUE(g.RunUntilScene("WhatsNewInThisUpdate", 8.0));
  ASSERT_TRUE(g.RunUntil([&] { return g.Active("Canvas/WhatsNewPanel/PlayBtnObj"); }, 6.0));
  ASSERT_TRUE(g.Click("Canvas/WhatsNewPanel/PlayBtnObj"));
  // 20 frames are a third of a second, still inside the 1 s wait after the first press. The button
  // takes the second click, so it is the handler that has to ignore it.
  g.Frames(20);
  ASSERT_TRUE(g.Click("Canvas/WhatsNewPanel/PlayBtnObj"));
  ASSERT_TRUE(g.RunUntil([&] { return g.ads->showing().has_value(); }, 3.0));
  ASSERT_TRUE(g.ads->CloseShowing());
  ASSERT_TRUE(g.RunUntilScene("Loading", 3.0));
  const auto crumbs = g.analytics.crashReporter->Breadcrumbs();
  // "Started" is written when an interstitial is asked for, so one entry means one request for two
  // presses.
  EXPECT_EQ(std::count(crumbs.begin(), crumbs.end(), "InterAdCrash: Started"), 1);
}

TEST_F(StartupFlow, EveryPolicyButtonOpensTheConfiguredPolicy) {
  auto game = NewLaunch();
  Launch& g = *game;
  const std::string policy = "https://brimvale.example/privacy";
  ASSERT_TRUE(g.RunUntil([&] { return g.Active(kPrivacyPanel); }, 3.0));
  ASSERT_TRUE(g.Click("Canvas/PrivacyPanel/PrivacyPolicyBtn"));
  EXPECT_EQ(g.system->openedAddresses(), (std::vector<std::string>{policy}));
  EXPECT_TRUE(g.Active(kPrivacyPanel)) << "reading the policy is not accepting it";
  EXPECT_EQ(store->GetString("IsPrivacyAccepted"), "No");

  ASSERT_TRUE(g.Click("Canvas/PrivacyPanel/AcceptBtn"));
  ASSERT_TRUE(g.RunUntilScene("AboutAds", 8.0));
  g.Frames(1);  // the handler takes its button when the scene starts
  ASSERT_TRUE(g.Click("Canvas/AboutAdsPanel/PrivacyPolicyBtn"));
  // The list grows over the launch: the first entry came from the consent panel, the second from
  // the advertising notice.
  EXPECT_EQ(g.system->openedAddresses(), (std::vector<std::string>{policy, policy}));
  EXPECT_EQ(g.engine.activeSceneName(), "AboutAds");
}

}  // namespace
}  // namespace bv::test
