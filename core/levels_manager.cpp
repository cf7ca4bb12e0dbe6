/*
 * Switches the stage truck of a level and its cargo item on or off by name and touches no other
 * object, so a level shown earlier stays visible until it is hidden by its own call.
 */
#include "core/levels_manager.h"

#include <string>

#include "core/my_cargo.h"
#include "platform/engine/log.h"

namespace bv {

void LevelsManager::LevelDataHideOrDisplay(int levelnumber, bool IsDisplay) {
  // With an empty catalogue the upper bound is 0, so every number is refused.
  if (levelnumber < 1 || levelnumber > static_cast<int>(_LevelsData.size())) {
    LogError("levels", "no route level " + std::to_string(levelnumber) + " (catalogue has " +
                           std::to_string(_LevelsData.size()) + ")");
    return;
  }
  const LevelData& record = _LevelsData[static_cast<std::size_t>(levelnumber - 1)];
  const std::string_view truckName = NameOf(record._ThisLevelTruck);
  for (const ObjectRef& ref : Trucks) {
    GameObject* truck = ref.get();
    if (truck == nullptr || truck->name() != truckName) {
      continue;
    }
    // The truck is switched before its cargo is looked up, so it still appears or disappears when
    // the item is missing.
    truck->SetActive(IsDisplay);
    const MyCargo* cargo = truck->GetComponent<MyCargo>();
    GameObject* holder = cargo != nullptr ? cargo->MyCargoItems.get() : nullptr;
    GameObject* item = holder != nullptr ? holder->FindChild(record.CargoName) : nullptr;
    if (item == nullptr) {
      LogError("levels",
               "stage truck '" + truck->name() + "' has no cargo item '" + record.CargoName + "'");
      continue;
    }
    item->SetActive(IsDisplay);
  }
}

}  // namespace bv
