#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"

namespace bv {

class GameConfig;
class SettingsStore;

struct GameOptions {
  /// Where the settings store and the local analytics and crash files live.
  std::filesystem::path dataDir;
  /// Folder of the game's content (config.json, route_levels.json, …).
  std::filesystem::path contentDir;
  /// Overrides of configured values (the driver's --config).
  std::optional<std::filesystem::path> configFile;
  /// Further overrides given as values (a journal being played back); null for none.
  nlohmann::json configValues;
  /// A virtual clock advanced by the caller (automation, tests) instead of the system clock.
  bool virtualClock = false;
  /// The scene to start in; empty starts where a launch on a phone starts.
  std::string firstScene;
  /// Starts route level N directly (1-based), with the game state of its catalogue record.
  std::optional<int> routeLevel;
  /// The seed of the run's random picks; without one they come from the system's entropy.
  std::optional<std::uint32_t> seed;
};

/// Everything one run of the game needs, wired together: the engine on its clock, the
/// settings store, the configured values and the platform services, with the game's
/// scenes, resources and operations registered. Owns them all; the engine goes first.
class GameRuntime {
 public:
  /// Builds the runtime; never throws. A store that cannot be opened falls back to a
  /// fresh one (logged) so the game still starts. A configuration override that cannot be
  /// used (missing, not JSON, an unknown key, a value of the wrong kind) gives null with
  /// `error` naming the file and key: the game does not run on values it was not given.
  static std::unique_ptr<GameRuntime> Create(const GameOptions& options,
                                             std::string* error = nullptr);
  ~GameRuntime();
  GameRuntime(const GameRuntime&) = delete;
  GameRuntime& operator=(const GameRuntime&) = delete;

  Engine& engine() { return *engine_; }
  /// Null unless created with a virtual clock.
  VirtualClock* virtualClock() { return virtualClock_; }
  const GameOptions& options() const { return options_; }

  /// Loads the first scene of the game, as a launch on a phone does (or the scene the
  /// options name; an unknown name is logged and the usual first scene loads).
  bool Start();
  /// False, with the reason, when the options ask for a route level the catalogue lacks.
  bool CheckRouteLevel(std::string& error) const;

 private:
  explicit GameRuntime(GameOptions options) : options_(std::move(options)) {}
  bool StartRouteLevel(int level);

  GameOptions options_;
  std::unique_ptr<Clock> clock_;
  VirtualClock* virtualClock_ = nullptr;
  std::unique_ptr<Engine> engine_;
};

/// The platform's per-user application data folder ($XDG_DATA_HOME/brimvale, else
/// ~/.local/share/brimvale, else ./brimvale-data).
std::filesystem::path DefaultDataDir();

}  // namespace bv
