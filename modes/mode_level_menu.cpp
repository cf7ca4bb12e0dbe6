/*
 * Keeps a mode's two progress values in the settings store and paints its level buttons from them.
 * Awake mends both values first, then Start reads the open-level count and paints. After that,
 * PlayLevelNumber writes the chosen level, and UnlockAllLevels writes the full count and repaints.
 * A failed write is logged and the menu carries on.
 */
#include "modes/mode_level_menu.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/button.h"

namespace bv {
namespace {

// A missing store and a refused write end in the same log line; callers get no result back.
void Store(SettingsStore* store, std::string_view key, int value) {
  if (store == nullptr || !store->SetInt(key, value)) {
    LogError("modes", "\"" + std::string(key) + "\" = " + std::to_string(value) +
                          " will not be kept: the settings cannot be saved");
  }
}

/// Reads a progress value, storing `first` when it is absent and the nearest of 1..count
/// when it lies outside.
int ReadInRange(SettingsStore* store, std::string_view key, int first, int count) {
  if (store == nullptr) {
    return first;
  }
  if (!store->HasKey(key)) {
    Store(store, key, first);
    return first;
  }
  const int stored = store->GetInt(key, first);
  // Without levels there is no range to hold to, and std::clamp with an upper bound below the
  // lower one is undefined.
  if (count < 1) {
    return stored;
  }
  // With 10 levels a stored 14 becomes 10 and a stored 0 becomes 1.
  const int value = std::clamp(stored, 1, count);
  if (value != stored) {
    LogWarning("modes", "\"" + std::string(key) + "\" was " + std::to_string(stored) +
                            ", outside the " + std::to_string(count) + " levels: now " +
                            std::to_string(value));
    Store(store, key, value);
  }
  return value;
}

void ShowChild(GameObject& button, const char* name, bool shown) {
  if (GameObject* child = button.FindChild(name)) {
    child->SetActive(shown);
  }
}

void SetInteractable(GameObject& button, bool interactable) {
  if (Button* b = button.GetComponent<Button>()) {
    b->interactable = interactable;
  }
}

}  // namespace

void ModeLevelMenu::Awake() {
  SettingsStore* store = engine().GetService<SettingsStore>();
  if (MyLevels.empty()) {
    LogError("modes", std::string(TypeName()) + " has no level buttons");
  }
  // The results are dropped: both calls are made for the mended values they leave in the store.
  ReadInRange(store, keys_.completed, 1, LevelCount());
  ReadInRange(store, keys_.current, 1, LevelCount());
}

void ModeLevelMenu::Start() {
  const SettingsStore* store = engine().GetService<SettingsStore>();
  // Without a store the count falls back to 1, so just the first level opens.
  const int stored = store != nullptr ? store->GetInt(keys_.completed, 1) : 1;
  // Awake brought the stored value into range; a store that could not take the correction
  // still paints within the buttons.
  Paint(LevelCount() > 0 ? std::clamp(stored, 1, LevelCount()) : 0);
}

void ModeLevelMenu::Paint(int unlocked) {
  const int count = LevelCount();
  for (int i = 0; i < count; ++i) {
    GameObject* button = MyLevels[static_cast<std::size_t>(i)].get();
    if (button == nullptr) {
      continue;
    }
    const bool open = i < unlocked;
    // With 10 buttons and 4 unlocked, indices 0 to 2 show as completed, 3 as current and 4 to 9 as
    // locked. Once all 10 are unlocked no button is current, so the last one shows as completed
    // too.
    const bool current = unlocked != count && i == unlocked - 1;
    SetInteractable(*button, open);
    ShowChild(*button, "levelcompleted", open && !current);
    ShowChild(*button, "currentlevel", current);
    ShowChild(*button, "LevelLocked", !open);
  }
}

void ModeLevelMenu::PlayLevelNumber(int levelNumber) {
  if (levelNumber < 1 || levelNumber > LevelCount()) {
    LogError("modes", std::string(TypeName()) + ": there is no level " +
                          std::to_string(levelNumber) + " of " + std::to_string(LevelCount()));
    return;
  }
  Store(engine().GetService<SettingsStore>(), keys_.current, levelNumber);
}

void ModeLevelMenu::UnlockAllLevels() {
  Store(engine().GetService<SettingsStore>(), keys_.completed, LevelCount());
  // Paints from the button count and not from the store, so the buttons open even if the write
  // failed.
  Paint(LevelCount());
}

void RegisterModeLevelMenuOperations(OperationRegistry& registry) {
  // The methods live in the shared base, so each mode's type name is given the same two; another
  // mode's menu has to be added to this list.
  for (const std::string_view type :
       {TrainingModeHandler::kTypeName, AdvTrainingModeHandler::kTypeName,
        ParkingModeHandler::kTypeName}) {
    registry.Register(std::string(type), "PlayLevelNumber", &ModeLevelMenu::PlayLevelNumber);
    registry.Register(std::string(type), "UnlockAllLevels", &ModeLevelMenu::UnlockAllLevels);
  }
}

}  // namespace bv
