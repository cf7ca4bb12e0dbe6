#pragma once

#include <string>
#include <string_view>

namespace bv {

/// The persistent key-value store of the game: integers and strings by case-sensitive key.
/// A key holds one type; reading it with the other type gives the default, as an absent
/// key does. A write is visible to every later read at once; the store makes it durable
/// in the background (see `Flush`).
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
  /// The value is held for the rest of the run either way; returns false when it will not
  /// be saved because the store cannot save (see `CanSave`).
  virtual bool SetInt(std::string_view key, int value) = 0;
  virtual bool SetString(std::string_view key, std::string_view value) = 0;

  /// False when this run's changes are not being saved (the file cannot be written, or a
  /// save failed): the game may tell the player that progress cannot be saved.
  virtual bool CanSave() const = 0;
  /// Blocks until every write made before the call is durable. Returns false when one of
  /// them will not be saved. The game itself never waits; the test driver does.
  virtual bool Flush() = 0;
};

}  // namespace bv
