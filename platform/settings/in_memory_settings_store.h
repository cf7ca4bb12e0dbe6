#pragma once

#include <string>
#include <string_view>

#include "platform/settings/setting_values.h"
#include "platform/settings/settings_store.h"

namespace bv {

/// A settings store that lives only as long as the object: for unit tests and for runs
/// that must not touch the disk. Follows the same type rules as the file store and stands
/// in for a file store that saves without fault: every write succeeds and `Flush` has
/// nothing to wait for.
class InMemorySettingsStore final : public SettingsStore {
 public:
  bool HasKey(std::string_view key) const override { return values_.Has(key); }
  int GetInt(std::string_view key, int defaultValue = 0) const override {
    return values_.GetInt(key, defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override {
    return values_.GetString(key, defaultValue);
  }
  bool SetInt(std::string_view key, int value) override { return Set(key, value); }
  bool SetString(std::string_view key, std::string_view value) override {
    return Set(key, std::string(value));
  }

  bool CanSave() const override { return true; }
  bool Flush() override { return true; }

  /// Number of keys held.
  std::size_t size() const { return values_.size(); }

 private:
  bool Set(std::string_view key, SettingValue value);

  SettingValues values_;
};

}  // namespace bv
