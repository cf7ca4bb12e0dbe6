/*
 * Holds setting values in a map and applies the shared type rules. The typed getters go through
 * Find and give the default both for an absent key and for one of the other type, so callers
 * cannot tell these apart. Put replaces without any check, so a store that wants the warning must
 * call WarnOnTypeChange first, while the old value still exists.
 */
#include "platform/settings/setting_values.h"

#include "platform/engine/log.h"

namespace bv {

namespace {

const char* TypeName(const SettingValue& value) {
  return std::holds_alternative<int>(value) ? "an integer" : "a string";
}

}  // namespace

const SettingValue* SettingValues::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int SettingValues::GetInt(std::string_view key, int defaultValue) const {
  const SettingValue* value = Find(key);
  const int* number = value == nullptr ? nullptr : std::get_if<int>(value);
  return number == nullptr ? defaultValue : *number;
}

std::string SettingValues::GetString(std::string_view key, std::string_view defaultValue) const {
  const SettingValue* value = Find(key);
  const std::string* text = value == nullptr ? nullptr : std::get_if<std::string>(value);
  return text == nullptr ? std::string(defaultValue) : *text;
}

void SettingValues::Put(std::string_view key, SettingValue value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

// Variant equality compares the type as well, so the integer 1 and the string "1" differ.
bool SameSetting(const SettingValue* current, const SettingValue& next) {
  return current != nullptr && *current == next;
}

void WarnOnTypeChange(std::string_view store, std::string_view key, const SettingValue* current,
                      const SettingValue& next) {
  // A new key has no earlier type to conflict with.
  if (current == nullptr || current->index() == next.index()) {
    return;
  }
  std::string message = std::string(store) + ": key \"" + std::string(key) + "\" held " +
                        TypeName(*current) + " and is replaced by " + TypeName(next);
  LogWarning("settings", message);
}

}  // namespace bv
