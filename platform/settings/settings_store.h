#pragma once

#include <string>
#include <string_view>

namespace bv {

/// The persistent key-value store of the game: integers and strings by case-sensitive key.
/// A key holds one type; reading it with the other type gives the default, as an absent
/// key does. Every write is durable when it returns.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
  /// Returns false (and logs) when the value could not be stored durably.
  virtual bool SetInt(std::string_view key, int value) = 0;
  virtual bool SetString(std::string_view key, std::string_view value) = 0;
};

}  // namespace bv
