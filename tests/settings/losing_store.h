#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/settings/in_memory_settings_store.h"

namespace bv::test {

/// A store whose writes of some keys will not be kept (a full disk, a lost file): the value
/// is held for the run, and the write says it will not be saved.
class LosingStore final : public SettingsStore {
 public:
  std::set<std::string, std::less<>> losing;

  bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
  int GetInt(std::string_view key, int fallback) const override {
    return inner_.GetInt(key, fallback);
  }
  std::string GetString(std::string_view key, std::string_view fallback) const override {
    return inner_.GetString(key, fallback);
  }
  bool SetInt(std::string_view key, int value) override {
    inner_.SetInt(key, value);
    return losing.count(key) == 0;
  }
  bool SetString(std::string_view key, std::string_view value) override {
    inner_.SetString(key, value);
    return losing.count(key) == 0;
  }
  bool CanSave() const override { return losing.empty(); }
  bool Flush() override { return losing.empty(); }

 private:
  InMemorySettingsStore inner_;
};

}  // namespace bv::test
