#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ads/ad_network_setup.h"
#include "ads/ads_manager.h"
#include "ads/ads_service_binding.h"
#include "analytics/ad_telemetry_binding.h"
#include "analytics/analytics_manager.h"
#include "boot/boot_operations.h"
#include "core/game_config.h"
#include "core/game_manager.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/analytics/local_analytics.h"
#include "platform/analytics/local_analytics_sdk.h"
#include "platform/analytics/local_crash_reporter.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/net/network_reachability.h"
#include "platform/settings/in_memory_settings_store.h"
#include "platform/system/system_services_base.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/boot_scenes.h"

namespace bv::test {

/// One launch of the game up to the menu: an engine on a virtual clock at 60 frames per
/// real second with the start-up scenes, the real ad manager on the simulated ad network,
/// local analytics in a temporary folder, and a settings store that outlives the launch
/// (so a second launch sees what the first stored). Without `adsService` the start-up flow
/// has no way to the ad manager.
class Launch {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  Launch(std::shared_ptr<SettingsStore> store, const std::filesystem::path& dataDir,
         bool reachable = true, bool adsService = true)
      : reachability_(std::make_shared<NetworkReachability>([] { return true; })) {
    engine.SetService<SettingsStore>(std::move(store));
    auto config = std::make_shared<GameConfig>(GameConfig::Load(
        std::filesystem::path(BRIMVALE_SOURCE_DIR) / "content" / "config.json", std::nullopt));
    config->SetContentDir(std::filesystem::path(BRIMVALE_SOURCE_DIR) / "content");
    engine.SetService<GameConfig>(config);
    reachability_->SetOverride(reachable);
    engine.SetService<NetworkReachability>(reachability_);
    system = &engine.SetService<SystemServices>(
        std::make_shared<RecordingSystemServices>(engine, SystemConfig{"com.brimvale.test"}));
    ads = InstallSimulatedAdNetwork(engine, *config);
    analytics = InstallLocalAnalytics(engine, dataDir);
    InstallAnalyticsAdTelemetry(engine);
    if (adsService) {
      InstallAdsManagerService(engine);
    }
    RegisterAdsOperations(engine.operations());
    RegisterBootOperations(engine.operations());
    RegisterBootScenes(engine);
    EXPECT_TRUE(engine.LoadSceneNow(kConsentSceneName));
  }
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;
  ~Launch() { GameManager::ResetSharedStateForNewRun(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(kFrame);
      engine.RunFrame();
    }
  }
  /// Runs frames until the active scene is `name` or `limit` real seconds have passed;
  /// returns the real seconds it took (or nothing at the limit).
  std::optional<double> RunUntilScene(const std::string& name, double limit) {
    return RunUntil([&] { return engine.activeSceneName() == name; }, limit);
  }
  std::optional<double> RunUntil(const std::function<bool()>& done, double limit) {
    const double start = clock.Now();
    while (clock.Now() - start < limit + 1e-9) {
      if (done()) {
        return clock.Now() - start;
      }
      Frames(1);
    }
    return std::nullopt;
  }
  bool Active(const std::string& path) const {
    GameObject* o = engine.FindPath(path);
    return o != nullptr && o->activeInHierarchy();
  }
  /// Presses a button as a player does: only when it is on screen and interactable.
  bool Click(const std::string& path) {
    GameObject* o = engine.FindPath(path);
    if (o == nullptr || !o->activeInHierarchy()) {
      return false;
    }
    Button* b = o->GetComponent<Button>();
    return b != nullptr && b->Click();
  }
  void SetReachable(bool reachable) { reachability_->SetOverride(reachable); }
  /// Lets the analytics start-up check land, so crash keys are recorded from here on.
  void SettleAnalytics() {
    Frames(1);  // the manager asks for the check when it starts
    analytics.sdk->WaitForCheck();
    Frames(1);
  }

  VirtualClock clock;
  Engine engine{clock};
  std::shared_ptr<SimulatedAdNetwork> ads;
  LocalAnalytics analytics;
  SystemServices* system = nullptr;

 private:
  std::shared_ptr<NetworkReachability> reachability_;
};

/// A fresh folder under the system's temporary folder, removed afterwards.
class BootDir {
 public:
  BootDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("bv-boot-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  BootDir(const BootDir&) = delete;
  BootDir& operator=(const BootDir&) = delete;
  ~BootDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace bv::test
