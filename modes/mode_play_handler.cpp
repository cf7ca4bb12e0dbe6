/*
 * Prepares one level of a checkpoint mode for play. SetupLevel reads the level from the settings,
 * destroys the other level roots, activates the chosen one and fills the guide panel. The lookups
 * of time and level root depend on the currentlevel it sets, so it has to run before them. Start
 * separately holds the play button back through a coroutine. The concrete mode supplies the
 * button, the map holder and the keys through virtual methods.
 */
#include "modes/mode_play_handler.h"

#include <algorithm>

#include "modes/mode_level_progress.h"
#include "platform/engine/log.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace bv {
namespace {

constexpr std::string_view kLog = "modes";

void SetText(const ObjectRef& object, const std::string& text) {
  if (GameObject* o = object.get()) {
    if (Text* t = o->GetComponent<Text>()) {
      t->text = text;
    }
  }
}

/// Reads a 1-based level key, bringing it into 1..n (and storing the mended value).
int StoredLevelInRange(SettingsStore* store, const char* key, int n) {
  if (store == nullptr) {
    return 1;
  }
  const int stored = store->GetInt(key, 1);
  // With n = 8 a stored 11 becomes 8 and a stored 0 becomes 1; the inner max keeps the bounds in
  // order when n is below 1.
  const int mended = std::clamp(stored, 1, std::max(n, 1));
  // An absent key is written as well, but the warning is kept for a value that really changed.
  if (mended != stored || !store->HasKey(key)) {
    if (mended != stored) {
      LogWarning(kLog, std::string(key) + " = " + std::to_string(stored) + " is outside 1.." +
                           std::to_string(n) + ": stored " + std::to_string(mended));
    }
    store->SetInt(key, mended);
  }
  return mended;
}

}  // namespace

void ModePlayHandler::Start() {
  if (GameObject* o = PlayBtn().get()) {
    if (auto* button = o->GetComponent<Button>()) {
      button->interactable = false;
    }
  }
  StartSequence("EnablePlayButtonCo", EnablePlayButtonCo());
}

Task ModePlayHandler::EnablePlayButtonCo() {
  co_await WaitRealSeconds(kPlayButtonWait);
  // Looked up after the wait, since the button object may have gone in the meantime.
  GameObject* o = PlayBtn().get();
  if (o == nullptr) {
    co_return;
  }
  if (auto* button = o->GetComponent<Button>()) {
    button->interactable = true;
  }
  if (o->ChildCount() > 0) {
    o->Child(o->ChildCount() - 1)->SetActive(false);
  }
}

void ModePlayHandler::SetupLevel() {
  const int n = GetTotalLevels();
  if (n == 0) {
    LogError(kLog, gameObject().name() + ": no levels to set up");
    // Level 0 makes GetCurrentLevelReference return null.
    currentlevel = 0;
    return;
  }
  auto* store = engine().GetService<SettingsStore>();
  const modes::ModeKeys keys = Keys();
  const int c = StoredLevelInRange(store, keys.current, n);
  // Called just to mend the stored open-level count; the result is not needed here.
  StoredLevelInRange(store, keys.completed, n);
  currentlevel = c;
  if (c == 1) {
    if (GameObject* warning = StartEngineWarning.get()) {
      warning->SetActive(true);
    }
  }
  for (int level = 1; level <= n; ++level) {
    GameObject* root = MyLevels[static_cast<std::size_t>(level - 1)].get();
    if (root == nullptr) {
      LogError(kLog, gameObject().name() + ": level root " + std::to_string(level) + " is missing");
      continue;
    }
    if (level != c) {
      // Switched off first so that nothing of another level wakes before it is gone.
      root->SetActive(false);
      // The list entry stays in MyLevels, so the level numbers and GetTotalLevels do not shift as
      // roots go.
      engine().Destroy(*root);
      continue;
    }
    root->SetActive(true);
    const auto index = static_cast<std::size_t>(level - 1);
    // The title and description lists may be shorter than the level list; the panel then keeps the
    // text it had.
    if (index < LevelsTitle.size()) {
      SetText(TitleText, LevelsTitle[index]);
    }
    if (index < LevelsDesc.size()) {
      SetText(DecText, LevelsDesc[index]);
    }
    GameObject* maps = MapHolder().get();
    if (GameObject* map = maps != nullptr ? maps->Child(index) : nullptr) {
      map->SetActive(true);
    } else {
      LogError(kLog, gameObject().name() + ": no map picture for level " + std::to_string(level));
    }
  }
}

std::int32_t ModePlayHandler::GetCurrentLevelTime() const {
  // Level 3 gives index 2, and level 0 is read as level 1, which keeps the unsigned index from
  // wrapping.
  const auto index = static_cast<std::size_t>(std::max(currentlevel, 1) - 1);
  if (index < LevelsTime.size()) {
    return LevelsTime[index];
  }
  LogError(kLog, gameObject().name() + ": no time for level " + std::to_string(currentlevel));
  return 0;
}

void ModePlayHandler::SetCurrentLevel(int levelnumber) {
  // No level root is switched here; the stored number takes effect when a SetupLevel reads it.
  currentlevel = levelnumber;
  if (auto* store = engine().GetService<SettingsStore>()) {
    store->SetInt(Keys().current, levelnumber);
  }
}

GameObject* ModePlayHandler::GetCurrentLevelReference() const {
  if (currentlevel < 1 || currentlevel > GetTotalLevels()) {
    return nullptr;
  }
  return MyLevels[static_cast<std::size_t>(currentlevel - 1)].get();
}

ModeLevelProgress* ModePlayHandler::LevelProgress() const {
  std::vector<ModeLevelProgress*> found;
  gameObject().GetComponentsInChildren<ModeLevelProgress>(found, /*includeInactive=*/false);
  for (ModeLevelProgress* p : found) {
    // Roots already destroyed are passed over, so one that SetupLevel removed is not taken for the
    // current level.
    if (!p->gameObject().IsDestroyed()) {
      return p;
    }
  }
  return nullptr;
}

void ModePlayHandler::OnCameraChange(float angle) {
  if (ModeLevelProgress* progress = LevelProgress()) {
    progress->SetCheckpointsView(angle);
  }
}

}  // namespace bv
