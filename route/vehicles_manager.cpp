/*
 * Turns the names in the game state into a placed truck. The starting point and the resource are
 * checked before anything is created, so an early failure has nothing to remove, while a later one
 * destroys the truck before the return to "Loading".
 */
#include "route/vehicles_manager.h"

#include <array>
#include <string_view>

#include "core/game_manager.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "route/player.h"

namespace bv {

namespace {

// The harbour starting points stay inactive until a level starts there.
constexpr std::array<std::string_view, 5> kHarbourStarts{"SeaPort1", "SeaPort2", "SeaPort3",
                                                         "SeaPort4", "SeaPort5"};

// The result is false in every case, so a caller can log, change scene and fail in one return.
bool BackToLoading(Engine& engine, const std::string& why) {
  LogError("route", why + "; back to \"Loading\"");
  engine.LoadScene("Loading");
  return false;
}

}  // namespace

bool VehiclesManager::SetUpVehicle() {
  GameObject* root = StartingPoint.get();
  GameObject* start = root != nullptr ? root->FindChild(GameManager::StartingPos) : nullptr;
  if (start == nullptr) {
    return BackToLoading(engine(),
                         "no starting point '" + GameManager::StartingPos + "' in this scene");
  }
  if (!engine().HasResource(GameManager::Truck)) {
    return BackToLoading(engine(), "no truck '" + GameManager::Truck + "' to load");
  }
  for (std::string_view harbour : kHarbourStarts) {
    if (start->name() == harbour) {
      start->SetActive(true);
    }
  }
  GameObject* truck = engine().Instantiate(GameManager::Truck);
  Player* player = truck != nullptr ? truck->GetComponent<Player>() : nullptr;
  if (player == nullptr) {
    if (truck != nullptr) {
      engine().DestroyImmediate(*truck);
    }
    return BackToLoading(engine(), "truck '" + GameManager::Truck + "' has no Player");
  }
  Vehicle = truck;
  const glm::vec3 at = start->WorldPosition();
  // A start at y 2 with a Y_Diff of 0.3 puts the truck at y 2.3.
  truck->local().position = {at.x, at.y + player->Y_Diff, at.z};
  truck->local().rotation = start->local().rotation;
  truck->SetActive(true);
  // SetupTruck has logged its reason already, so this path loads the scene directly: BackToLoading
  // would log a second time.
  if (!player->SetupTruck()) {
    engine().DestroyImmediate(*truck);
    Vehicle = nullptr;
    engine().LoadScene("Loading");
    return false;
  }
  return true;
}

}  // namespace bv
