/*
 * Tests the simulated ad network by itself, without the ads manager: loads, full-screen ads and
 * their overlay, banners, initialisation and error containment. The network works off the engine's
 * frames and real time, so a test makes a request, advances the virtual clock frame by frame and
 * then reads the callbacks, the log or the overlay's scene objects. Unit ids are mapped to names
 * in the constructor, and settings, log entries and status tables all use those names. Most
 * answers arrive on a later frame, not inside the call that asked for them.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/input_state.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/text.h"

namespace bv::test {
namespace {

using ::testing::ElementsAre;

class SimulatedAdNetworkTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // A scene is loaded before the network is installed, so the engine has an active scene when
  // frames start to run.
  SimulatedAdNetworkTest() {
    engine.RegisterScene("Blank", [](Scene&) {});
    engine.LoadSceneNow("Blank");
    network = SimulatedAdNetwork::Install(engine);
    network->SetUnitName("id-r", "RewardedAdId");
    network->SetUnitName("id-i", "InterstitialAdId");
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The clock moves first, so the frame that follows sees the new time and handles whatever
      // has just fallen due.
      clock.Advance(kFrame);
      engine.RunFrame();
    }
  }
  void RealSeconds(double seconds) {
    // Adding 1/60 repeatedly can end a hair below the target. The small allowance prevents an
    // extra frame then: 0.2 s takes 12 frames, not 13.
    const double end = clock.Now() + seconds - 1e-9;
    while (clock.Now() < end) {
      Frames(1);
    }
  }

  // Records what a load callback delivered. The counter exposes a second answer, which the other
  // two fields would merely overwrite.
  struct Answer {
    int calls = 0;
    std::shared_ptr<FullScreenAd> ad;
    std::optional<AdError> error;
  };
  std::shared_ptr<Answer> Load(AdFormat format, const std::string& id) {
    // The callback shares ownership of the record, so it can still write to it after this method
    // has returned.
    auto answer = std::make_shared<Answer>();
    network->LoadAd(format, id, AdRequest{},
                    [answer](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                      ++answer->calls;
                      answer->ad = std::move(ad);
                      answer->error = std::move(error);
                    });
    return answer;
  }
  std::shared_ptr<FullScreenAd> Loaded(AdFormat format, const std::string& id) {
    auto answer = Load(format, id);
    // Twice the default load delay of 0.1 s. A unit with a longer delay would not be ready here.
    RealSeconds(0.2);
    // ASSERT_NE can't be used in a function that returns a value, so a failed load is reported
    // here and null is passed on to the caller.
    EXPECT_NE(answer->ad, nullptr);
    return answer->ad;
  }
  GameObject* Find(const char* path) const { return engine.FindPath(path); }

  // The order matters: the engine keeps using the clock it is given, so the clock must be built
  // before it and destroyed after it.
  VirtualClock clock;
  Engine engine{clock};
  std::shared_ptr<SimulatedAdNetwork> network;
};

TEST_F(SimulatedAdNetworkTest, ALoadAnswersOnceAfterATenthOfARealSecond) {
  engine.SetTimeScale(0.0001);  // the network runs on real time
  auto answer = Load(AdFormat::Rewarded, "id-r");
  Frames(5);  // 0.083 s
  EXPECT_EQ(answer->calls, 0);
  Frames(1);  // 0.1 s
  EXPECT_EQ(answer->calls, 1);
  ASSERT_NE(answer->ad, nullptr);
  EXPECT_FALSE(answer->error.has_value());
  EXPECT_EQ(answer->ad->format(), AdFormat::Rewarded);
  EXPECT_EQ(answer->ad->unitId(), "id-r");
  EXPECT_TRUE(answer->ad->CanShowAd());
  // The long wait would reveal a request that stays queued and is answered again.
  RealSeconds(5.0);
  EXPECT_EQ(answer->calls, 1);

  ASSERT_EQ(network->log().size(), 2U);
  EXPECT_EQ(network->log()[0].event, "load");
  EXPECT_EQ(network->log()[1].event, "loaded");
  EXPECT_EQ(network->log()[0].unit, "RewardedAdId");
  EXPECT_NEAR(network->log()[1].t - network->log()[0].t, 0.1, 1e-9);
  EXPECT_TRUE(network->Units()["RewardedAdId"].canShow);
}

// Settings are looked up by unit name, not by id, and an id without a name serves as its own name
// in the log.
TEST_F(SimulatedAdNetworkTest, PerUnitSettingsChangeFillAndDelay) {
  network->SettingsFor("InterstitialAdId").fill = false;
  network->SettingsFor("RewardedAdId").loadSeconds = 2.0;
  auto missing = Load(AdFormat::Interstitial, "id-i");
  auto slow = Load(AdFormat::Rewarded, "id-r");
  auto unnamed = Load(AdFormat::Interstitial, "some-other-id");
  RealSeconds(0.2);
  EXPECT_EQ(missing->calls, 1);
  EXPECT_EQ(missing->ad, nullptr);
  ASSERT_TRUE(missing->error.has_value());
  EXPECT_EQ(slow->calls, 0);
  EXPECT_NE(unnamed->ad, nullptr) << "units without settings fill";
  // Together with the 0.2 s above this makes 2.1 s, just past the slow unit's 2 s.
  RealSeconds(1.9);
  EXPECT_EQ(slow->calls, 1);
  EXPECT_FALSE(network->Units()["InterstitialAdId"].loaded);
  // Three loads were requested before a frame ran, so entries 0 to 2 are the requests in call
  // order and this is the third.
  EXPECT_EQ(network->log()[2].unit, "some-other-id");
}

TEST_F(SimulatedAdNetworkTest, AShownAdCoversTheScreenMutesTheGameAndClosesFromItsControl) {
  auto& audio = engine.SetService<AudioSystem>(std::make_shared<AudioSystem>(engine));
  auto& input = engine.SetService<InputState>(std::make_shared<InputState>());
  auto ad = Loaded(AdFormat::Interstitial, "id-i");
  int closed = 0;
  ad->OnAdFullScreenContentClosed = [&closed] { ++closed; };

  ad->Show({});
  EXPECT_EQ(network->showing(), "InterstitialAdId");
  // An ad is used up once it is shown, so showing again needs a new load.
  EXPECT_FALSE(ad->CanShowAd());
  EXPECT_TRUE(audio.paused());
  ASSERT_NE(Find("AdOverlay/Advertisement"), nullptr);
  EXPECT_EQ(Find("AdOverlay/Advertisement")->GetComponent<Text>()->text, "Advertisement");
  PointerRouter router(engine);
  const GameObject* hit = router.HitTest({640.0F, 360.0F});
  ASSERT_NE(hit, nullptr);
  // Nine is the length of "AdOverlay": a hit on any object below that root passes.
  EXPECT_EQ(hit->Path().substr(0, 9), "AdOverlay");

  // Input that arrives while the ad is up is wiped by the next frame, so the game underneath
  // doesn't react to it.
  input.throttle = 1.0F;
  input.cameraPresses += 1;
  Frames(1);
  EXPECT_EQ(input.throttle, 0.0F);
  EXPECT_EQ(input.cameraPresses, 0U);

  Button* close = Find("AdOverlay/CloseButton")->GetComponent<Button>();
  EXPECT_FALSE(close->Click()) << "no close before the countdown ends";
  // One frame has passed, leaving about 4.98 s, and the label still reads 5.
  EXPECT_EQ(Find("AdOverlay/Countdown")->GetComponent<Text>()->text, "5");
  // The end of the countdown only enables the button; the closed event waits for the click.
  RealSeconds(5.0);
  EXPECT_EQ(closed, 0) << "an ad waits for the player";
  EXPECT_TRUE(close->Click());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(network->showing().has_value());
  EXPECT_FALSE(Find("AdOverlay")->activeSelf());
  EXPECT_FALSE(audio.paused());
}

// The overlay pauses the audio while it is up, but closing it must not lift a pause that was there
// before.
TEST_F(SimulatedAdNetworkTest, TheOverlayLeavesAnEarlierPauseInPlace) {
  auto& audio = engine.SetService<AudioSystem>(std::make_shared<AudioSystem>(engine));
  audio.SetPaused(true);
  auto ad = Loaded(AdFormat::Interstitial, "id-i");
  ad->Show({});
  ASSERT_TRUE(network->CloseShowing());
  EXPECT_TRUE(audio.paused());
}

TEST_F(SimulatedAdNetworkTest, RewardedAdsEarnTheirRewardOnceWhenTheCountdownEnds) {
  auto ad = Loaded(AdFormat::Rewarded, "id-r");
  int rewards = 0;
  ad->Show([&rewards] { ++rewards; });
  // The two waits bracket the 5 s countdown: nothing at 4.9 s, the reward by 5.1 s.
  RealSeconds(4.9);
  EXPECT_EQ(rewards, 0);
  RealSeconds(0.2);
  EXPECT_EQ(rewards, 1);
  RealSeconds(3.0);
  EXPECT_EQ(rewards, 1);
  std::string why;
  EXPECT_FALSE(network->RewardShowing(&why));
  EXPECT_FALSE(why.empty());

  auto inter = Loaded(AdFormat::Interstitial, "id-i");
  // Loading works while another ad is up, but showing doesn't, so the rewarded ad has to close
  // first.
  ASSERT_TRUE(network->CloseShowing());
  int interRewards = 0;
  // A reward callback is passed on purpose: an interstitial must ignore it, both when driven
  // directly and after its countdown.
  inter->Show([&interRewards] { ++interRewards; });
  EXPECT_FALSE(network->RewardShowing());
  RealSeconds(6.0);
  EXPECT_EQ(interRewards, 0);
}

TEST_F(SimulatedAdNetworkTest, ShowFailuresComeAsEventsOnALaterFrame) {
  auto first = Loaded(AdFormat::Interstitial, "id-i");
  auto second = Loaded(AdFormat::Rewarded, "id-r");
  std::vector<std::string> events;
  second->OnAdFullScreenContentFailed = [&events](const AdError& e) {
    events.push_back("failed: " + e.message);
  };
  first->Show({});
  second->Show({});  // something is already on screen
  // The failure isn't raised inside Show, so callers can finish their own step before the handler
  // runs.
  EXPECT_TRUE(events.empty());
  Frames(1);
  EXPECT_THAT(events, ElementsAre("failed: another ad is on screen"));
  ASSERT_TRUE(network->CloseShowing());

  // A destroyed ad answers nothing more.
  auto third = Loaded(AdFormat::Rewarded, "id-r");
  int thirdEvents = 0;
  third->OnAdFullScreenContentFailed = [&thirdEvents](const AdError&) { ++thirdEvents; };
  // Destroying withdraws the ad entirely: the later Show neither opens the overlay nor reports a
  // failure.
  third->Destroy();
  EXPECT_FALSE(third->CanShowAd());
  third->Show({});
  Frames(2);
  EXPECT_EQ(thirdEvents, 0);
  EXPECT_FALSE(network->showing().has_value());
  EXPECT_FALSE(network->CloseShowing());
}

TEST_F(SimulatedAdNetworkTest, BannerViewsRecordPlaceSizeAndRequests) {
  // The name is registered with the banner kind, so the view's status appears under "banner0" in
  // the banner table.
  network->SetUnitName("id-b", "banner0", SimulatedAdNetwork::UnitKind::Banner);
  network->SettingsFor("banner0").fill = false;
  auto view = network->CreateBannerView("id-b", AdSize::MediumRectangle(), AdPosition::TopRight);
  int failures = 0;
  view->OnBannerAdLoadFailed = [&failures](const AdError&) { ++failures; };
  view->LoadAd(AdRequest{});
  view->Show();
  RealSeconds(0.2);
  EXPECT_EQ(failures, 1);
  auto status = network->Banners()["banner0"];
  EXPECT_TRUE(status.exists);
  EXPECT_TRUE(status.visible);
  EXPECT_EQ(status.position, AdPosition::TopRight);
  EXPECT_EQ(status.size, AdSize::MediumRectangle());
  EXPECT_EQ(status.requests, 1);

  view->LoadAd(AdRequest{});
  // The second request is still waiting for its answer when the view goes, which is what puts the
  // silence after Destroy to the test.
  view->Destroy();
  RealSeconds(0.2);
  EXPECT_EQ(failures, 1) << "a destroyed view raises nothing";
  EXPECT_FALSE(network->Banners()["banner0"].exists);
  // Only the first four entries are compared. The failure comes last because its answer is delayed
  // while the three calls are logged at once.
  EXPECT_THAT(std::vector<std::string>({network->log()[0].event, network->log()[1].event,
                                        network->log()[2].event, network->log()[3].event}),
              ElementsAre("bannerCreate", "bannerRequest", "bannerShow", "loadFailed"));
}

TEST_F(SimulatedAdNetworkTest, InitialisationReportsCompletionOnTheNextFrame) {
  int done = 0;
  network->Initialize([&done](const InitializationStatus&) { ++done; });
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(network->initialized());
  Frames(1);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(network->initialized());
  EXPECT_EQ(network->log()[0].unit, "sdk");
  EXPECT_EQ(network->log()[0].event, "init");
}

TEST_F(SimulatedAdNetworkTest, AnEventHandlerThatThrowsIsContained) {
  std::vector<std::string> errors;
  engine.SetErrorHandler([&errors](std::string_view where, std::string_view what) {
    errors.push_back(std::string(where) + ": " + std::string(what));
  });
  // This load is queued ahead of the recorded one and falls due at the same time, so its exception
  // must not stop the other from being answered.
  network->LoadAd(AdFormat::Rewarded, "id-r", AdRequest{},
                  [](std::shared_ptr<FullScreenAd>, std::optional<AdError>) {
                    throw std::runtime_error("boom");
                  });
  auto after = Load(AdFormat::Rewarded, "id-r");
  RealSeconds(0.2);
  EXPECT_THAT(errors, ElementsAre("ads event: boom"));
  EXPECT_EQ(after->calls, 1);
}

}  // namespace
}  // namespace bv::test
