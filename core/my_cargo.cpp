/*
 * Reduces a truck's cargo holder to the one item named in the game state, then decides how that
 * item is held. On "Easy" a delayed sequence strips its rigid bodies; otherwise they are told
 * which deck they may settle on. GameManager::CargoItemName must therefore be set before
 * SetUpCargo runs.
 */
#include "core/my_cargo.h"

#include <vector>

#include "core/game_manager.h"
#include "core/settings_keys.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/settings_store.h"

namespace bv {

namespace {

// Depth first, the object's own bodies before those of its children. An inactive child is skipped
// with its whole subtree, but the starting object itself is not tested.
void CollectBodies(GameObject& object, std::vector<Rigidbody*>& out) {
  for (Rigidbody* body : object.GetComponents<Rigidbody>()) {
    out.push_back(body);
  }
  for (const auto& child : object.children()) {
    if (child->activeInHierarchy()) {
      CollectBodies(*child, out);
    }
  }
}

}  // namespace

bool MyCargo::SetUpCargo() {
  GameObject* holder = MyCargoItems.get();
  const std::string& wanted = GameManager::CargoItemName;
  if (holder == nullptr || holder->FindChild(wanted) == nullptr) {
    LogError("cargo", "truck '" + gameObject().name() + "' has no cargo item '" + wanted + "'");
    return false;
  }
  const SettingsStore* store = engine().GetService<SettingsStore>();
  const bool easy = store != nullptr && store->GetString(settings_keys::kDifficultyLevel) == "Easy";
  // The children are listed first, so the loop that destroys items does not walk the holder's own
  // child list.
  std::vector<GameObject*> items;
  for (const auto& child : holder->children()) {
    items.push_back(child.get());
  }
  for (GameObject* item : items) {
    if (item->name() == wanted) {
      // Activation comes before CollectBodies, which would pass over the children of an item that
      // is still inactive.
      item->SetActive(true);
      if (easy) {
        StartSequence("DifficultyLevelSetupCo", DifficultyLevelSetupCo(ObjectRef(item)));
      } else if (const auto* deck = gameObject().GetComponent<Rigidbody>()) {
        // Loose cargo that lies still on the deck rides with it until it could move.
        std::vector<Rigidbody*> bodies;
        CollectBodies(*item, bodies);
        for (Rigidbody* body : bodies) {
          body->SetSettlesOn(deck);
        }
      }
    } else {
      engine().Destroy(*item);
    }
  }
  return true;
}

Task MyCargo::DifficultyLevelSetupCo(ObjectRef item) {
  co_await WaitRealSeconds(1.0);
  GameObject* cargo = item.get();
  if (cargo == nullptr) {
    co_return;  // fell off and was removed meanwhile
  }
  // Collected after the wait, so the list reflects what is active now, and completed before the
  // first body is destroyed.
  std::vector<Rigidbody*> bodies;
  CollectBodies(*cargo, bodies);
  for (Rigidbody* body : bodies) {
    engine().Destroy(*body);
  }
}

}  // namespace bv
