/*
 * Compares each write with the held value before replacing it, warning on type changes.
 */
#include "platform/settings/in_memory_settings_store.h"

namespace bv {

bool InMemorySettingsStore::Set(std::string_view key, SettingValue value) {
  WarnOnTypeChange("in-memory store", key, values_.Find(key), value);
  values_.Put(key, std::move(value));
  return true;
}

}  // namespace bv
