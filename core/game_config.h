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

  /// Reads the base file and the override. A missing or malformed file is logged and
  /// leaves the values it would have given unset (readers then use their defaults).
  static GameConfig Load(const std::filesystem::path& baseFile,
                         const std::optional<std::filesystem::path>& overrideFile);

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
  std::filesystem::path contentDir_;
};

}  // namespace bv
