/*
 * Keeps one game-state object alive across scene loads and fills in missing settings when it
 * awakes. Instance relies on AddComponent having run Awake, which sets the pointer it then
 * dereferences. Most play state lives in statics that outlast the object, so a manager created
 * after the first is destroyed carries on with their current values.
 */
#include "core/game_manager.h"

#include "core/first_run_values.h"
#include "platform/engine/log.h"
#include "platform/settings/settings_store.h"

namespace bv {

std::int32_t GameManager::LevelToPlay = 1;
std::int32_t GameManager::TotalLevels = 0;
std::int32_t GameManager::LevelTime = 350;
bool GameManager::FromNext = false;
bool GameManager::FirstPlay = true;
bool GameManager::IsGameOverCalled = false;
std::string GameManager::Truck = "SemiTruck";
std::string GameManager::CargoItemName = "Null";
std::string GameManager::StartingPos = "India1";
std::string GameManager::FinalPoint = "SeaPort";
GameManager* GameManager::instance = nullptr;

// Repeats the initial values defined above, so a changed default must be changed in both places.
// The instance pointer and CurrentMode are left alone.
void GameManager::ResetSharedStateForNewRun() {
  LevelToPlay = 1;
  TotalLevels = 0;
  LevelTime = 350;
  FromNext = false;
  FirstPlay = true;
  IsGameOverCalled = false;
  Truck = "SemiTruck";
  CargoItemName = "Null";
  StartingPos = "India1";
  FinalPoint = "SeaPort";
}

GameManager& GameManager::Instance(Engine& engine) {
  if (instance == nullptr) {
    GameObject& object = engine.CreateObject("GameManager");
    object.AddComponent<GameManager>();
  }
  return *instance;
}

void GameManager::Awake() {
  if (instance != nullptr && instance != this) {
    // A copy placed in a scene that is loaded again: the first object keeps the state.
    engine().DestroyImmediate(gameObject());
    return;
  }
  instance = this;
  engine().DontDestroyOnLoad(gameObject());

  SettingsStore* store = engine().GetService<SettingsStore>();
  if (store == nullptr) {
    LogError("game", "no settings store: first-run values not written");
    return;
  }
  for (const FirstRunValue& entry : kFirstRunValues) {
    // Keys are tested one by one, so saved progress is kept and an entry added to the list still
    // reaches an existing store.
    if (store->HasKey(entry.key)) {
      continue;
    }
    if (const int* number = std::get_if<int>(&entry.value)) {
      store->SetInt(entry.key, *number);
    } else {
      store->SetString(entry.key, std::get<std::string_view>(entry.value));
    }
  }
}

void GameManager::OnDestroy() {
  // A destroyed duplicate must not clear the pointer to the surviving object.
  if (instance == this) {
    instance = nullptr;
  }
}

}  // namespace bv
