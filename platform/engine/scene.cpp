/*
 * Owns a scene's root objects in order; creation and adoption share one entry step, and a release
 * hands ownership back without destroying the object.
 */
#include "platform/engine/scene.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace bv {

Scene::~Scene() = default;

GameObject& Scene::CreateRoot(std::string name) {
  auto object = std::make_unique<GameObject>(*engine_, std::move(name));
  GameObject& ref = *object;
  Adopt(std::move(object));
  return ref;
}

GameObject* Scene::FindRoot(std::string_view name) const {
  for (const auto& root : roots_) {
    // A destroyed root still in the list is passed over in favour of a later one of that name.
    if (root->name() == name && !root->IsDestroyed()) {
      return root.get();
    }
  }
  return nullptr;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
  GameObject& ref = *object;
  ref.parent_ = nullptr;
  roots_.push_back(std::move(object));
  ref.SetLive(this);
  // Waking comes last, so component code run by it finds the object already listed as a root.
  if (live_) {
    ref.RefreshHierarchyState(true);
  }
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
  auto it = std::find_if(roots_.begin(), roots_.end(),
                         [&object](const auto& p) { return p.get() == &object; });
  if (it == roots_.end()) {
    return nullptr;
  }
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

}  // namespace bv
