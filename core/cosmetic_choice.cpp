/*
 * Turns stored cosmetic numbers into list indices, or -1 where there is nothing to show. The flag
 * check also repairs the store, while the steering-wheel check works on a plain number and leaves
 * any saving to its caller.
 */
#include "core/cosmetic_choice.h"

#include <string>

#include "core/cosmetic_keys.h"
#include "platform/engine/log.h"
#include "platform/settings/settings_store.h"

namespace bv {

namespace keys = cosmetic_keys;

int StoredFlyingFlag(SettingsStore& store, int flagCount, std::string_view subsystem) {
  const int current = store.GetInt(keys::kCurrentFlag, keys::kNoFlag);
  const bool flying = store.GetString(keys::kFlagSelected) == "Yes";
  const bool inList = current >= 0 && current < flagCount;
  // With 16 flags, 16 or -2 is reset here, while -1 passes as the legal "no flag". Both keys are
  // written, so the next call finds a consistent pair and logs nothing.
  if (!inList && current != keys::kNoFlag) {
    LogWarning(subsystem, "stored flag " + std::to_string(current) + " is not one of the " +
                              std::to_string(flagCount) + " flags: no flag flies");
    store.SetInt(keys::kCurrentFlag, keys::kNoFlag);
    store.SetString(keys::kFlagSelected, "No");
    return keys::kNoFlag;
  }
  // Only -1 can still be outside the list here, so "CurrentFlag" is already right and just the
  // "Yes" is taken back.
  if (flying && !inList) {
    LogWarning(subsystem, "a flag is stored as flying but none was chosen: no flag flies");
    store.SetString(keys::kFlagSelected, "No");
    return keys::kNoFlag;
  }
  return flying ? current : keys::kNoFlag;
}

int SteeringWheelInList(int stored, int skinCount, std::string_view subsystem) {
  if (stored >= 0 && stored < skinCount) {
    return stored;
  }
  if (skinCount <= 0) {
    LogError(subsystem, "no steering-wheel skins to show");
    return -1;
  }
  LogWarning(subsystem, "steering-wheel skin " + std::to_string(stored) + " is not one of the " +
                            std::to_string(skinCount) + ": the free skin " +
                            std::to_string(skinCount - 1) + " is shown");
  return skinCount - 1;
}

}  // namespace bv
