#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/transform.h"

namespace bv {

class Scene;

/// A node of a scene: name, tag, own active flag, transform, ordered children and
/// components. Objects own their children and components.
class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  Engine& engine() const { return *engine_; }
  std::uint64_t id() const { return id_; }
  Scene* scene() const { return scene_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Changes the own flag; hooks of the objects whose hierarchy state changes run at once.
  void SetActive(bool active);

  /// Marked for destruction at the end of the frame (or already gone from the scene).
  bool IsDestroyed() const { return pendingDestroy_; }

  // Transform, relative to the parent. Writable access counts as a change of the local pose
  // (poseVersion()), so keep the reference only for the statement or loop that writes it.
  Transform& local() {
    ++poseVersion_;
    return local_;
  }
  const Transform& local() const { return local_; }
  /// Goes up whenever the local pose may have changed: while it stands still, the local pose
  /// is what it was (lets the physics world skip statics whose chain did not move).
  std::uint64_t poseVersion() const { return poseVersion_; }
  glm::mat4 WorldMatrix() const;
  glm::vec3 WorldPosition() const;
  glm::quat WorldRotation() const;
  void SetWorldPosition(const glm::vec3& position);
  void SetWorldRotation(const glm::quat& rotation);
  glm::vec3 Forward() const { return WorldRotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return WorldRotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return WorldRotation() * glm::vec3(0, 1, 0); }

  // Where the object is drawn. Physics steps at a fixed rate and frames come at another, so
  // a moving body is drawn between its last two step poses; game logic keeps reading the
  // simulated transform above. Children are drawn relative to their parent's drawn pose.
  /// Draws the object at a world pose (metres, unit quaternion) for as long as its local
  /// position and rotation stay what they are now; moving the object from code ends it.
  void SetDrawnPose(const glm::vec3& worldPosition, const glm::quat& worldRotation);
  void ClearDrawnPose() { drawn_.reset(); }
  bool HasDrawnPose() const {
    return drawn_ && drawn_->forPosition == local_.position &&
           drawn_->forRotation == local_.rotation;
  }
  glm::mat4 DrawnWorldMatrix() const;
  glm::vec3 DrawnWorldPosition() const;
  glm::quat DrawnWorldRotation() const;

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  std::size_t ChildCount() const { return children_.size(); }
  GameObject* Child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
  }
  /// Creates a child at the end of the list; it is live (and woken) if this object is.
  GameObject& AddChild(std::string name);
  /// Moves this object under `newParent` (or to the root of its scene when null),
  /// keeping its local transform. Refused (logged) for a move under its own subtree.
  void SetParent(GameObject* newParent);
  /// Direct child by exact name, active or not; the first in order.
  GameObject* FindChild(std::string_view name) const;
  /// Descendant by a "/"-joined path of names.
  GameObject* FindPath(std::string_view path) const;
  /// Descendant at any depth by name, depth-first in order.
  GameObject* FindDescendant(std::string_view name) const;
  bool IsAncestorOf(const GameObject& other) const;
  /// "Root/Child/…" up to the scene root.
  std::string Path() const;

  // Components.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    SetFrameHooks(ref, FrameHooksOf<T>());
    Attach(std::move(owned));
    return ref;
  }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr && !c->destroyed_) {
        return typed;
      }
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr && !c->destroyed_) {
        out.push_back(typed);
      }
    }
    return out;
  }
  /// On this object or its descendants, depth-first; inactive ones only when asked.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) {
      return nullptr;
    }
    if (T* own = GetComponent<T>()) {
      return own;
    }
    for (const auto& child : children_) {
      if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
        return found;
      }
    }
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) {
      return;
    }
    for (T* c : GetComponents<T>()) {
      out.push_back(c);
    }
    for (const auto& child : children_) {
      child->GetComponentsInChildren<T>(out, includeInactive);
    }
  }
  /// On this object or its ancestors.
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_) {
      if (T* found = o->GetComponent<T>()) {
        return found;
      }
    }
    return nullptr;
  }
  /// By registered type name.
  Component* GetComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Scene;
  friend class Component;

  void Attach(std::unique_ptr<Component> component);
  static void SetFrameHooks(Component& component, std::uint8_t hooks) {
    component.frameHooks_ = hooks;
  }
  // A hook counts as overridden unless T plainly inherits Component's empty one; an
  // override that T hides (private) cannot be named here and counts as overridden.
  template <typename T>
  static constexpr std::uint8_t FrameHooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (!requires { &T::Update; }) {
      hooks |= 1U << static_cast<unsigned>(FrameHook::Update);
    } else if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) {
      hooks |= 1U << static_cast<unsigned>(FrameHook::Update);
    }
    if constexpr (!requires { &T::LateUpdate; }) {
      hooks |= 1U << static_cast<unsigned>(FrameHook::LateUpdate);
    } else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) {
      hooks |= 1U << static_cast<unsigned>(FrameHook::LateUpdate);
    }
    if constexpr (!requires { &T::FixedUpdate; }) {
      hooks |= 1U << static_cast<unsigned>(FrameHook::FixedUpdate);
    } else if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) {
      hooks |= 1U << static_cast<unsigned>(FrameHook::FixedUpdate);
    }
    return hooks;
  }
  void SetLive(Scene* scene);
  /// Sets the scene of the subtree; a live subtree's hooks may run, a not-live one waits.
  void SetScene(Scene* scene, bool live);
  void RefreshHierarchyState(bool parentActive);
  void ActivateComponents();
  void DeactivateComponents();

  Engine* engine_;
  std::uint64_t id_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool live_ = false;
  bool pendingDestroy_ = false;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::uint64_t poseVersion_ = 0;
  Transform local_;
  struct DrawnPose {
    glm::vec3 position;
    glm::quat rotation;
    // The local pose it was made for.
    glm::vec3 forPosition;
    glm::quat forRotation;
  };
  std::optional<DrawnPose> drawn_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace bv
