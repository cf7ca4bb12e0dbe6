#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bv {

/// The configured values of the game (ad unit ids, store and policy addresses, feed
/// address, the ad-break interval…): content/config.json, with the keys of an optional
/// override file (the driver's --config) laid over it. Held by the engine as a service.
class GameConfig {
 public:
  GameConfig() = default;
  explicit GameConfig(nlohmann::json values) : values_(std::move(values)) {}

  /// Reads the base file and the override. A missing or malformed base file is logged and
  /// leaves its values unset (readers then use their defaults); an override that fails
  /// ApplyOverride is logged and none of it is used.
  static GameConfig Load(const std::filesystem::path& baseFile,
                         const std::optional<std::filesystem::path>& overrideFile);
  /// As Load, but an override that is unreadable or fails ApplyOverride gives nothing and its
  /// message: a run never goes on with values silently replaced by defaults.
  static std::optional<GameConfig> LoadStrict(
      const std::filesystem::path& baseFile,
      const std::optional<std::filesystem::path>& overrideFile, std::string& error);

  /// Checks override values against the configured values and lays them over: `values`
  /// must be a JSON object whose every key the configuration has, each value of the same
  /// kind (string, bool, number within the float range, list, object; list items and
  /// object fields checked the same way against the configured ones). On a refusal nothing
  /// changes and `error` names `source` (the file) and the key.
  bool ApplyOverride(const nlohmann::json& values, const std::string& source, std::string& error);
  /// Every override value applied so far (an object; empty without overrides).
  const nlohmann::json& overrides() const { return overrides_; }

  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  double GetNumber(std::string_view key, double fallback = 0.0) const;
  bool GetBool(std::string_view key, bool fallback = false) const;
  /// The raw value, or null when absent.
  const nlohmann::json& Get(std::string_view key) const;
  void Set(std::string_view key, nlohmann::json value) {
    values_[std::string(key)] = std::move(value);
  }

  /// Folder of the game's content files (content/), for files the config names relatively.
  const std::filesystem::path& contentDir() const { return contentDir_; }
  void SetContentDir(std::filesystem::path dir) { contentDir_ = std::move(dir); }

 private:
  nlohmann::json values_ = nlohmann::json::object();
  nlohmann::json overrides_ = nlohmann::json::object();
  std::filesystem::path contentDir_;
};

}  // namespace bv
