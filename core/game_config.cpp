/*
 * Loads the configured values from a JSON file and lays an optional override over them. LoadStrict
 * does the work and hands a bad override back as an error; Load wraps it and falls back to the
 * base alone. The base is read first because it is the pattern that override values are checked
 * against. The getters return the caller's fallback when a key is missing or holds another kind of
 * value.
 */
#include "core/game_config.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "platform/engine/log.h"

namespace bv {
namespace {

std::optional<nlohmann::json> ReadObject(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    LogError("config", "cannot read " + file.string());
    return std::nullopt;
  }
  // With exceptions off, a syntax error yields a discarded value instead of a throw, so the test
  // below catches it together with valid JSON that is not an object.
  nlohmann::json parsed = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    LogError("config", file.string() + " is not a JSON object; its values are ignored");
    return std::nullopt;
  }
  return parsed;
}

// Whether `value` may stand where the configuration holds `base`; `key` names the place
// ("BannerAds[1].BannerSize") in the message.
bool Fits(const nlohmann::json& base, const nlohmann::json& value, const std::string& key,
          std::string& error) {
  // Numbers count as one kind, so an integer may replace a float and the reverse; comparing type()
  // would tell 5 from 5.0. The is_number test must come before get<double>, which throws on other
  // types.
  if (base.is_number()) {
    const bool inRange = value.is_number() && std::isfinite(value.get<double>()) &&
                         std::abs(value.get<double>()) <= std::numeric_limits<float>::max();
    if (!inRange) {
      error = "key \"" + key + "\" takes a number within the float range";
    }
    return inRange;
  }
  if (base.type() != value.type()) {
    error = "key \"" + key + "\" takes a " + std::string(base.type_name()) + ", not a " +
            std::string(value.type_name());
    return false;
  }
  if (base.is_array()) {
    // An override list may be longer than the configured one: further items are checked against
    // its last item, so with two configured entries the third must have the form of the second. An
    // empty configured list offers no pattern and accepts only an empty list.
    for (std::size_t i = 0; i < value.size(); ++i) {
      const std::string item = key + "[" + std::to_string(i) + "]";
      if (base.empty()) {
        error = "key \"" + item + "\" has no configured form";
        return false;
      }
      if (!Fits(base[std::min(i, base.size() - 1)], value[i], item, error)) {
        return false;
      }
    }
  } else if (base.is_object()) {
    for (const auto& [field, fieldValue] : value.items()) {
      std::string path = key;
      path.append(".").append(field);
      const auto known = base.find(field);
      if (known == base.end()) {
        error = "unknown key \"" + path + "\"";
        return false;
      }
      if (!Fits(*known, fieldValue, path, error)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool GameConfig::ApplyOverride(const nlohmann::json& values, const std::string& source,
                               std::string& error) {
  if (!values.is_object()) {
    error = source + ": not a JSON object";
    return false;
  }
  for (const auto& [key, value] : values.items()) {
    const auto known = values_.find(key);
    if (known == values_.end()) {
      error = source;
      error.append(": unknown key \"").append(key).append("\"");
      return false;
    }
    if (!Fits(*known, value, key, error)) {
      error.insert(0, source + ": ");
      return false;
    }
  }
  // Reached only when every key has passed, so a refusal leaves both objects as they were. The
  // merge goes by top-level key: a list or object replaces the configured one whole and is not
  // combined with it.
  for (const auto& [key, value] : values.items()) {
    values_[key] = value;
    overrides_[key] = value;
  }
  return true;
}

std::optional<GameConfig> GameConfig::LoadStrict(
    const std::filesystem::path& baseFile, const std::optional<std::filesystem::path>& overrideFile,
    std::string& error) {
  GameConfig config;
  config.contentDir_ = baseFile.parent_path();
  // A failed read leaves values_ an empty object. Every override key is then unknown, so only an
  // empty override gets through.
  if (auto base = ReadObject(baseFile)) {
    config.values_ = std::move(*base);
  }
  if (overrideFile) {
    std::ifstream in(*overrideFile);
    if (!in) {
      error = overrideFile->string() + ": cannot be read";
      return std::nullopt;
    }
    const nlohmann::json extra = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (extra.is_discarded()) {
      error = overrideFile->string() + ": not JSON";
      return std::nullopt;
    }
    if (!config.ApplyOverride(extra, overrideFile->string(), error)) {
      return std::nullopt;
    }
  }
  return config;
}

GameConfig GameConfig::Load(const std::filesystem::path& baseFile,
                            const std::optional<std::filesystem::path>& overrideFile) {
  std::string error;
  if (auto config = LoadStrict(baseFile, overrideFile, error)) {
    return std::move(*config);
  }
  LogError("config", error + "; the override is ignored");
  // Without an override LoadStrict has no failing path, so value_or just unwraps the result.
  return LoadStrict(baseFile, std::nullopt, error).value_or(GameConfig{});
}

const nlohmann::json& GameConfig::Get(std::string_view key) const {
  // One shared null lets a missing key be answered by reference; the typed getters see it as the
  // wrong kind and use their fallback.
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
