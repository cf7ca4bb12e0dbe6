#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"

namespace bv {

/// An ordered list of root objects under a name. The engine holds the active scene and
/// the persistent scene of objects that survive scene loads.
class Scene {
 public:
  Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  bool live() const { return live_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  /// Adds a root object; in a live scene it is woken at once.
  GameObject& CreateRoot(std::string name);
  GameObject* FindRoot(std::string_view name) const;

 private:
  friend class Engine;
  friend class GameObject;

  void Adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> Release(GameObject& object);

  Engine* engine_;
  std::string name_;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

/// Builds a scene's objects. Components are woken after the builder returns, so a builder
/// sets every field before any Awake runs.
using SceneBuilder = std::function<void(Scene&)>;
/// Builds a resource under the given root (named after the resource).
using ResourceBuilder = std::function<void(GameObject&)>;

}  // namespace bv
