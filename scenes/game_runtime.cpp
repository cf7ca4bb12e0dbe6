/*
 * Builds one run of the game in a fixed order and picks the scene it opens on. Create settles the
 * configuration first, so a bad override ends the attempt before a clock or engine exists, then
 * makes the clock, the engine on that clock and the services that other code fetches with
 * GetService, and registers the game last. Start tries the route level of the options, then the
 * named scene, then the usual first scene. The destructor drops the engine while the clock is
 * still alive.
 */
#include "scenes/game_runtime.h"

#include <cstdlib>
#include <system_error>

#include "ads/ad_network_setup.h"
#include "ads/ads_manager.h"
#include "ads/ads_service_binding.h"
#include "analytics/ad_telemetry_binding.h"
#include "core/config_keys.h"
#include "core/game_config.h"
#include "core/game_manager.h"
#include "core/route_catalogue.h"
#include "core/route_level_start.h"
#include "platform/analytics/local_analytics.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/generated_clips.h"
#include "platform/engine/log.h"
#include "platform/engine/random_seed.h"
#include "platform/net/net_services.h"
#include "platform/physics/physics_world.h"
#include "platform/settings/in_memory_settings_store.h"
#include "platform/settings/sqlite_settings_store.h"
#include "platform/system/install_system_services.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenes/game_menu_services.h"
#include "scenes/game_play_services.h"
#include "scenes/play_scene.h"
#include "scenes/register_all.h"
#include "scenes/scene_names.h"

namespace bv {

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::filesystem::path(xdg) / "brimvale";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "brimvale";
  }
  return std::filesystem::path("brimvale-data");
}

std::unique_ptr<GameRuntime> GameRuntime::Create(const GameOptions& options, std::string* error) {
  std::string configError;
  std::optional<GameConfig> loaded =
      GameConfig::LoadStrict(options.contentDir / "config.json", options.configFile, configError);
  // The journal's values go on top of the loaded file. A failure here empties `loaded`, so both
  // kinds of configuration error leave through the single null return below, with the reason in
  // configError.
  if (loaded && !options.configValues.is_null() &&
      !loaded->ApplyOverride(options.configValues, "the journal's configuration", configError)) {
    loaded.reset();
  }
  if (!loaded) {
    if (error != nullptr) {
      *error = configError;
    } else {
      LogError("config", configError);
    }
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<GameRuntime> runtime(new GameRuntime(options));
  std::error_code ec;
  // The error_code overload reports failure without throwing. The run then goes on, and the
  // settings fall back to memory below if the store cannot be opened either.
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec) {
    LogError("game",
             "cannot create the data folder " + options.dataDir.string() + ": " + ec.message());
  }

  if (options.virtualClock) {
    auto clock = std::make_unique<VirtualClock>();
    // Keep the typed pointer before ownership moves to clock_. It stays valid for the runtime's
    // life, and it stays null when the system clock is used.
    runtime->virtualClock_ = clock.get();
    runtime->clock_ = std::move(clock);
  } else {
    runtime->clock_ = std::make_unique<SystemClock>();
  }
  // The engine is built on a reference to the clock, so the clock must exist first and outlive it.
  runtime->engine_ = std::make_unique<Engine>(*runtime->clock_);
  Engine& engine = *runtime->engine_;

  std::shared_ptr<SettingsStore> store = SqliteSettingsStore::Open(options.dataDir / "settings.db");
  if (!store) {
    LogError("game", "no settings store could be opened in " + options.dataDir.string() +
                         ": this run keeps its settings in memory only");
    store = std::make_shared<InMemorySettingsStore>();
  }
  engine.SetService<SettingsStore>(store);
  if (options.seed) {
    engine.SetService<RandomSeed>(std::make_shared<RandomSeed>(RandomSeed{*options.seed}));
  }
  // `loaded` is moved from here on; the code below reads the shared config instead.
  auto config = std::make_shared<GameConfig>(std::move(*loaded));
  config->SetContentDir(options.contentDir);
  engine.SetService<GameConfig>(config);
  // Read once at start, so a content error shows in the first lines of the log, not when
  // the menu first asks for a level.
  engine.SetService<RouteCatalogue>(std::make_shared<RouteCatalogue>(
      LoadRouteCatalogue(options.contentDir / "route_levels.json")));

  // The audio system has to be installed first, because the clips are registered in the object
  // that call returns.
  RegisterGeneratedClips(InstallAudioSystem(engine));
  InstallPhysics(engine);
  InstallVehicles(engine);
  InstallSystemServices(engine, SystemConfig{config->GetString(config_keys::kApplicationId)},
                        /*headless=*/options.virtualClock);
  InstallNetServices(engine, options.contentDir);
  InstallLocalAnalytics(engine, options.dataDir);
  InstallAnalyticsAdTelemetry(engine);
  InstallSimulatedAdNetwork(engine, *config);
  InstallAdsManagerService(engine);
  InstallPlayServices(engine);
  InstallMenuServices(engine);

  RegisterGame(engine);
  return runtime;
}

GameRuntime::~GameRuntime() {
  // Components' shutdown handlers still use the services, so the engine goes first.
  engine_.reset();
  // Runs after the engine is gone, so shutdown handlers have finished before the shared state is
  // reset for another run in this process.
  GameManager::ResetSharedStateForNewRun();
}

bool GameRuntime::CheckRouteLevel(std::string& error) const {
  if (!options_.routeLevel) {
    return true;
  }
  const RouteCatalogue* catalogue = engine_->GetService<RouteCatalogue>();
  // A missing catalogue counts as zero levels, so every requested level is refused.
  const int count = catalogue != nullptr ? static_cast<int>(catalogue->levels.size()) : 0;
  // Levels are 1-based and the upper end is included: with 10 levels, 1 and 10 pass while 0 and 11
  // fail.
  if (*options_.routeLevel < 1 || *options_.routeLevel > count) {
    error = "--route-level " + std::to_string(*options_.routeLevel) +
            ": the route catalogue has levels 1 to " + std::to_string(count);
    return false;
  }
  return true;
}

bool GameRuntime::StartRouteLevel(int level) {
  const RouteCatalogue* catalogue = engine_->GetService<RouteCatalogue>();
  // The managers the start-up scenes would have placed, then the level as its card sets it.
  if (catalogue == nullptr || !engine_->LoadSceneNow(kRouteLevelStartSceneName)) {
    return false;
  }
  std::string error;
  if (!SetRouteLevelGameState(GameManager::Instance(*engine_), *catalogue, level, error)) {
    LogError("game", error);
    return false;
  }
  AdsManager::Instance(*engine_).InitializeAdSdk(true);
  return engine_->LoadSceneNow(kPlaySceneName);
}

bool GameRuntime::Start() {
  // A route level that fails to start does not end the run; control falls through to the named
  // scene and then to the usual first one.
  if (options_.routeLevel && StartRouteLevel(*options_.routeLevel)) {
    return true;
  }
  if (!options_.firstScene.empty() && engine_->LoadSceneNow(options_.firstScene)) {
    return true;
  }
  return engine_->LoadSceneNow(kFirstSceneName);
}

}  // namespace bv
