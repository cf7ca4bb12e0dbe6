#include "core/game_config.h"

#include <fstream>

#include "platform/engine/log.h"

namespace bv {
namespace {

std::optional<nlohmann::json> ReadObject(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    LogError("config", "cannot read " + file.string());
    return std::nullopt;
  }
  nlohmann::json parsed = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    LogError("config", file.string() + " is not a JSON object; its values are ignored");
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

GameConfig GameConfig::Load(const std::filesystem::path& baseFile,
                            const std::optional<std::filesystem::path>& overrideFile) {
  GameConfig config;
  config.contentDir_ = baseFile.parent_path();
  if (auto base = ReadObject(baseFile)) {
    config.values_ = std::move(*base);
  }
  if (overrideFile) {
    if (auto extra = ReadObject(*overrideFile)) {
      for (auto& [key, value] : extra->items()) {
        config.values_[key] = value;
      }
    }
  }
  return config;
}

const nlohmann::json& GameConfig::Get(std::string_view key) const {
  static const nlohmann::json kNull;
  auto it = values_.find(key);
  return it == values_.end() ? kNull : *it;
}

std::string GameConfig::GetString(std::string_view key, std::string_view fallback) const {
  const nlohmann::json& v = Get(key);
  return v.is_string() ? v.get<std::string>() : std::string(fallback);
}

double GameConfig::GetNumber(std::string_view key, double fallback) const {
  const nlohmann::json& v = Get(key);
  return v.is_number() ? v.get<double>() : fallback;
}

bool GameConfig::GetBool(std::string_view key, bool fallback) const {
  const nlohmann::json& v = Get(key);
  return v.is_boolean() ? v.get<bool>() : fallback;
}

}  // namespace bv
