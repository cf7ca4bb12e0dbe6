#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "ads/ads_service_binding.h"
#include "core/game_config.h"
#include "net_fixture.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/net/net_services.h"
#include "platform/settings/in_memory_settings_store.h"
#include "promo/cp_manager.h"

namespace bv::test {

inline const std::filesystem::path kContentDir =
    std::filesystem::path(BRIMVALE_SOURCE_DIR) / "content";

/// An engine with a settings store, configured values and the HTTP client, in which a
/// test places the promotion manager.
class PromoFixture : public ::testing::Test {
 protected:
  /// `feedAddress` becomes the configured "FeedAddress"; the application id is the game's.
  void Install(const std::string& feedAddress, HttpLimits limits = SmallLimits()) {
    const std::filesystem::path& contentDir = kContentDir;
    engine.SetService<SettingsStore>(std::make_shared<InMemorySettingsStore>());
    auto config = std::make_shared<GameConfig>(
        nlohmann::json{{"FeedAddress", feedAddress}, {"ApplicationId", "com.brimvale.trucksim"}});
    config->SetContentDir(contentDir);
    engine.SetService<GameConfig>(config);
    InstallNetServices(engine, contentDir, limits, [] { return true; });
    InstallAdsManagerService(engine);
  }
  CPManager& PlaceManager(std::uint32_t seed = 7) {
    CPManager& manager = CPManager::Instance(engine);
    manager.SetRandomSeed(seed);
    return manager;
  }
  /// Game time on the virtual clock (time scale 1).
  void Seconds(double seconds) {
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      clock.Advance(1.0 / 60.0);
      engine.RunFrame();
    }
  }
  template <typename Done>
  bool Until(Done done) {
    return RunFramesUntil(engine, clock, done);
  }
  /// Runs frames until the feed request and what follows it have settled: the manager's
  /// sequences have ended.
  bool Settle(CPManager& manager) {
    return Until([&] {
      return !manager.IsInvoking("AutoInitializeCrossPromotion") &&
             !manager.IsSequenceRunning("LoadCpAdsXmlCo") &&
             !manager.IsSequenceRunning("DownloadInterstitialAdImageCo");
    });
  }

  VirtualClock clock;
  Engine engine{clock};
};

}  // namespace bv::test
