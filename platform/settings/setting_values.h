#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace bv {

/// One stored value: a key holds either an integer or a string.
using SettingValue = std::variant<int, std::string>;

/// The values of a store by case-sensitive key, with the read rules every store shares:
/// a key read with the other type than it holds reads as absent.
class SettingValues {
 public:
  bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
  int GetInt(std::string_view key, int defaultValue) const;
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  /// The value under the key, or null when absent.
  const SettingValue* Find(std::string_view key) const;
  void Put(std::string_view key, SettingValue value);
  std::size_t size() const { return values_.size(); }

 private:
  std::map<std::string, SettingValue, std::less<>> values_;
};

/// True when storing `next` under the key would change nothing.
bool SameSetting(const SettingValue* current, const SettingValue& next);

/// Logs a warning when a write replaces a value of the other type (a key is meant to keep
/// one type, so this points at a fault in the caller).
void WarnOnTypeChange(std::string_view store, std::string_view key, const SettingValue* current,
                      const SettingValue& next);

}  // namespace bv
