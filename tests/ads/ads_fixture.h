/*
 * Gives the ad tests an engine whose time moves only when a test moves it, with a simulated ad
 * network and recorders for what the ad code reports. The constructor installs the services and
 * names the units, StartManager then loads a scene with a configured manager, and
 * StartWithAdsLoaded also starts the SDK and waits for the fills. Tests advance time through
 * Frames or RealSeconds, then read the network's journal or the telemetry lists. The unit ids set
 * on the manager must match those named in the constructor, because the journal is searched by
 * name.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "core/ad_telemetry.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/settings/in_memory_settings_store.h"

namespace bv::test {

/// Records what the ad flows report, in order.
class RecordingTelemetry final : public AdTelemetry {
 public:
  void LogCrashCustomKey(const std::string& crashname, const std::string& crashmessage) override {
    keys.emplace_back(crashname, crashmessage);
  }
  void LogCrashException(const std::exception& exception) override {
    exceptions.emplace_back(exception.what());
  }
  void RewardedAdWatchedFor(const std::string& rewardfor) override {
    events.push_back("rewarded:" + rewardfor);
  }
  void GameplayTimeAchievement() override { events.emplace_back("gameplay_time"); }

  /// Values set under one crash key, in order.
  std::vector<std::string> Values(const std::string& key) const {
    std::vector<std::string> out;
    // Setting a key again adds another entry instead of replacing the first, so repeated values
    // and their order can be checked.
    for (const auto& [k, v] : keys) {
      if (k == key) {
        out.push_back(v);
      }
    }
    return out;
  }

  std::vector<std::pair<std::string, std::string>> keys;
  std::vector<std::string> exceptions;
  std::vector<std::string> events;
};

/// An engine on a virtual clock with the simulated network, an in-memory store, recorded
/// telemetry, and a "Consent" scene that places a configured ad manager.
class AdsFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // The services go in before any scene is loaded, so a manager finds them as soon as it is
  // created.
  AdsFixture() {
    engine.SetService<SettingsStore>(store);
    engine.SetService<AdTelemetry>(telemetry);
    network = SimulatedAdNetwork::Install(engine);
    RegisterAdsOperations(engine.operations());
    const std::pair<const char*, const char*> units[] = {
        {"inter", "InterstitialAdId"},
        {"inter-special", "InterstitialSpecialAdId"},
        {"rewarded", "RewardedAdId"},
        {"rewarded-special", "RewardedSpecialAdId"},
        {"rewarded-inter", "RewardedInterstitialAdId"},
        {"rewarded-inter-special", "RewardedInterstitialSpecialAdId"}};
    // Links the ids given to the manager to the names tests use: an ad requested as "inter" is
    // journalled as "InterstitialAdId".
    for (const auto& [id, name] : units) {
      network->SetUnitName(id, name);
    }
    // Banners are named with their kind, unlike the full-screen units above, which use the
    // default.
    network->SetUnitName("banner-0", "banner0", SimulatedAdNetwork::UnitKind::Banner);
    network->SetUnitName("banner-1", "banner1", SimulatedAdNetwork::UnitKind::Banner);
  }

  /// Loads a scene holding a configured manager (and whatever `extra` adds) and returns it.
  AdsManager& StartManager(const std::function<void(Scene&)>& extra = {}) {
    // The engine keeps this builder after the call returns, so extra is copied into it; a
    // reference could outlive a temporary passed by the test.
    engine.RegisterScene("Consent", [extra](Scene& scene) {
      GameObject& object = scene.CreateRoot("AdsManager");
      AdsManager& ads = object.AddComponent<AdsManager>();
      ads.InterstitialAdId = "inter";
      ads.InterstitialSpecialAdId = "inter-special";
      ads.RewardedAdId = "rewarded";
      ads.RewardedSpecialAdId = "rewarded-special";
      ads.RewardedInterstitialAdId = "rewarded-inter";
      ads.RewardedInterstitialSpecialAdId = "rewarded-inter-special";
      ads.bannerAd.emplace_back("banner-0", BannerPositions::BottomCentre,
                                BannerSizes::Standard_320x50);
      ads.bannerAd.emplace_back("banner-1", BannerPositions::TopRight,
                                BannerSizes::MediumRectangle_300x250);
      GameObject& panel = object.AddChild("AdMayAppearPanel");
      // The panel and the popup start hidden, so a test that finds one active knows the ad flow
      // opened it.
      panel.SetActive(false);
      ads.AdMayAppearPanel = panel;
      GameObject& popup = object.AddChild("NoInternetPopup");
      popup.SetActive(false);
      ads.NoInternetPopup = popup;
      // Runs last, when the manager is fully configured, and inside the same scene load, so that
      // added components start along with it.
      if (extra) {
        extra(scene);
      }
    });
    // The fatal ASSERT macros need a function returning void, so these checks only record a
    // failure.
    EXPECT_TRUE(engine.LoadSceneNow("Consent"));
    AdsManager* ads = AdsManager::Existing();
    EXPECT_NE(ads, nullptr);
    return *ads;
  }

  /// Starts the manager and the SDK and lets every unit fill.
  AdsManager& StartWithAdsLoaded(const std::function<void(Scene&)>& extra = {}) {
    AdsManager& ads = StartManager(extra);
    ads.InitializeAdSdk(true);
    // Half a second is 30 frames, which is enough for the units' default load delay.
    RealSeconds(0.5);
    return ads;
  }

  // The clock moves before the frame runs, so the frame already sees the new time.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(kFrame);
      engine.RunFrame();
    }
  }
  // Rounds up to whole frames: 0.02 s runs two. The tiny allowance absorbs rounding error in the
  // summed frame times, which could otherwise make 0.5 s take 31 frames instead of 30.
  void RealSeconds(double seconds) {
    const double end = clock.Now() + seconds - 1e-9;
    while (clock.Now() < end) {
      Frames(1);
    }
  }

  /// Real times of one event of one unit in the network's journal.
  std::vector<double> TimesOf(const std::string& unit, const std::string& event) const {
    std::vector<double> out;
    for (const SimulatedAdLogEntry& e : network->log()) {
      if (e.unit == unit && e.event == event) {
        out.push_back(e.t);
      }
    }
    return out;
  }
  /// The journal's events of one unit, in order.
  std::vector<std::string> EventsOf(const std::string& unit) const {
    std::vector<std::string> out;
    for (const SimulatedAdLogEntry& e : network->log()) {
      if (e.unit == unit) {
        out.push_back(e.event);
      }
    }
    return out;
  }
  // Take a mark before an action and pass it to LogSince to see just what that action logged.
  std::size_t LogMark() const { return network->log().size(); }
  /// "unit event" lines logged since a mark.
  std::vector<std::string> LogSince(std::size_t mark) const {
    std::vector<std::string> out;
    const auto& log = network->log();
    for (std::size_t i = mark; i < log.size(); ++i) {
      out.push_back(log[i].unit + " " + log[i].event);
    }
    return out;
  }

  GameObject* Panel() const { return engine.FindPath("AdsManager/AdMayAppearPanel"); }

  // Services first: the engine's shutdown handlers still use them.
  std::shared_ptr<InMemorySettingsStore> store = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<RecordingTelemetry> telemetry = std::make_shared<RecordingTelemetry>();
  // The engine holds on to this clock, so it must be declared first: members are built in order
  // and destroyed in reverse.
  VirtualClock clock;
  Engine engine{clock};
  std::shared_ptr<SimulatedAdNetwork> network;
};

}  // namespace bv::test
