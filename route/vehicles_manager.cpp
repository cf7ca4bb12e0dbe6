#include "route/vehicles_manager.h"

#include <array>
#include <string_view>

#include "core/game_manager.h"
#include "core/settings_keys.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/settings_store.h"
#include "route/player.h"

namespace bv {

namespace {

// The harbour starting points stay inactive until a level starts there.
constexpr std::array<std::string_view, 5> kHarbourStarts{"SeaPort1", "SeaPort2", "SeaPort3",
                                                         "SeaPort4", "SeaPort5"};

bool BackToLoading(Engine& engine, const std::string& why) {
  LogError("route", why + "; back to \"Loading\"");
  engine.LoadScene("Loading");
  return false;
}

// +1 when traffic keeps to the right, -1 when it keeps to the left (the default).
float DrivingSideSign(const Engine& engine) {
  const auto* store = engine.GetService<SettingsStore>();
  const std::string side = store != nullptr
                               ? store->GetString(settings_keys::kTrafficDirection, "LEFT HAND")
                               : std::string("LEFT HAND");
  return side == "RIGHT HAND" ? 1.0F : -1.0F;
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
  const glm::quat facing = start->WorldRotation();
  const glm::vec3 right = facing * glm::vec3(1.0F, 0.0F, 0.0F);
  const glm::vec3 at = start->WorldPosition() +
                       glm::vec3(right.x, 0.0F, right.z) * (DrivingSideSign(engine()) * LaneOffset);
  truck->local().position = {at.x, at.y + player->Y_Diff, at.z};
  truck->local().rotation = start->local().rotation;
  truck->SetActive(true);
  if (!player->SetupTruck()) {
    engine().DestroyImmediate(*truck);
    Vehicle = nullptr;
    engine().LoadScene("Loading");
    return false;
  }
  return true;
}

}  // namespace bv
