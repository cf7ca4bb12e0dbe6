/*
 * Keeps the tree of objects and turns changes in it into component hooks. Activation, new children
 * and moves under a parent all end in RefreshHierarchyState, which works out each object's state
 * in the hierarchy and passes it down; ActivateComponents and DeactivateComponents then run the
 * hooks, and Attach does the same for a component added to an active object. Hooks run inside
 * these calls and may change the tree being walked, so flags are set before a hook and checked
 * again after it. World poses are computed from the parent chain on every call, with drawn poses
 * kept apart from them.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/hook_call.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace bv {

// A new object is neither live nor active in the hierarchy, so no hook can run until it has been
// given a live scene and its state has been refreshed.
GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), id_(engine.NextId()), name_(std::move(name)) {
  engine.RegisterObject(*this);
}

GameObject::~GameObject() {
  // Children and components go before the object leaves the registry.
  children_.clear();
  components_.clear();
  engine_->UnregisterObject(*this);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) {
    return;
  }
  // The flag is stored even while the object is not live; it then takes effect at the first
  // refresh after the object goes live.
  activeSelf_ = active;
  if (!live_ || pendingDestroy_) {
    return;
  }
  // A root has no parent to hold it back, so its parent state counts as active.
  RefreshHierarchyState(parent_ == nullptr || parent_->activeInHierarchy_);
}

void GameObject::RefreshHierarchyState(bool parentActive) {
  const bool now = live_ && !pendingDestroy_ && parentActive && activeSelf_;
  // An unchanged state ends the walk here, since the children depend only on it and on their own
  // flags. Switching on a child of an inactive parent thus runs no hooks until the parent becomes
  // active.
  if (now == activeInHierarchy_) {
    return;
  }
  activeInHierarchy_ = now;
  if (now) {
    ActivateComponents();
  } else {
    DeactivateComponents();
  }
  // Hooks may add or destroy children: walk a snapshot (memory is freed only at frame end).
  std::vector<GameObject*> snapshot;
  snapshot.reserve(children_.size());
  for (const auto& child : children_) {
    snapshot.push_back(child.get());
  }
  for (GameObject* child : snapshot) {
    // An earlier hook may have moved the child elsewhere or marked it for destruction; a moved
    // child was already refreshed under its new parent.
    if (child->parent_ == this && !child->pendingDestroy_) {
      // Passes the member, not the value computed above: a hook may have switched this object off
      // again, and the children must follow the latest state.
      child->RefreshHierarchyState(activeInHierarchy_);
    }
  }
}

void GameObject::ActivateComponents() {
  // Walks by index because a hook may add a component and reallocate the vector. A component added
  // that way is woken by Attach, so the loop finds its flags set and passes over it.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (!activeInHierarchy_ || pendingDestroy_) {
      return;
    }
    Component* c = components_[i].get();
    if (c->destroyed_) {
      continue;
    }
    // Awake runs once in a component's life; later activations bring only OnEnable.
    if (!c->awoken_) {
      c->awoken_ = true;
      detail::CallHook(*c, "Awake", [c] { c->Awake(); });
    }
    // Everything is tested again because Awake may have disabled or destroyed the component or
    // deactivated the object.
    if (activeInHierarchy_ && !pendingDestroy_ && !c->destroyed_ && c->enabled_ &&
        !c->enableCalled_) {
      c->enableCalled_ = true;
      engine_->OnComponentEnabled(*c);
      detail::CallHook(*c, "OnEnable", [c] { c->OnEnable(); });
    }
  }
}

void GameObject::DeactivateComponents() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) {
      continue;
    }
    // Deactivating the object ends its sequences (delayed calls keep their schedule).
    c->StopAllSequences();
    // Pairs each OnDisable with an earlier OnEnable: a component that woke while disabled gets
    // neither.
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      engine_->OnComponentDisabled(*c);
      detail::CallHook(*c, "OnDisable", [c] { c->OnDisable(); });
    }
  }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  c->id_ = engine_->NextId();
  engine_->RegisterComponent(*c);
  components_.push_back(std::move(component));
  // On an inactive object the component just waits; ActivateComponents wakes it later.
  if (activeInHierarchy_ && !pendingDestroy_) {
    c->awoken_ = true;
    detail::CallHook(*c, "Awake", [c] { c->Awake(); });
    if (activeInHierarchy_ && !pendingDestroy_ && !c->destroyed_ && c->enabled_ &&
        !c->enableCalled_) {
      c->enableCalled_ = true;
      engine_->OnComponentEnabled(*c);
      detail::CallHook(*c, "OnEnable", [c] { c->OnEnable(); });
    }
  }
}

void GameObject::SetLive(Scene* scene) {
  SetScene(scene, scene != nullptr && scene->live());
}

// Only records the scene and runs no hooks, so the whole subtree knows its scene before a
// following refresh calls any.
void GameObject::SetScene(Scene* scene, bool live) {
  scene_ = scene;
  live_ = live;
  for (const auto& child : children_) {
    child->SetScene(scene, live);
  }
}

GameObject& GameObject::AddChild(std::string name) {
  auto child = std::make_unique<GameObject>(*engine_, std::move(name));
  GameObject& ref = *child;
  child->parent_ = this;
  children_.push_back(std::move(child));
  ref.SetLive(scene_);
  if (live_) {
    ref.RefreshHierarchyState(activeInHierarchy_);
  }
  return ref;
}

// Strict: an object is not its own ancestor, which is why SetParent tests for itself separately.
bool GameObject::IsAncestorOf(const GameObject& other) const {
  for (const GameObject* o = other.parent_; o != nullptr; o = o->parent_) {
    if (o == this) {
      return true;
    }
  }
  return false;
}

void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent_ || pendingDestroy_) {
    return;
  }
  if (newParent == this || (newParent != nullptr && IsAncestorOf(*newParent))) {
    LogError("engine", "cannot move '" + name_ + "' under its own subtree");
    return;
  }
  if (newParent != nullptr && newParent->engine_ != engine_) {
    LogError("engine", "cannot move '" + name_ + "' to another engine");
    return;
  }
  // Holds ownership while the object is in no list; otherwise erasing its slot would delete the
  // object being moved.
  std::unique_ptr<GameObject> self;
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& p) { return p.get() == this; });
    self = std::move(*it);
    siblings.erase(it);
  } else if (scene_ != nullptr) {
    self = scene_->Release(*this);
  } else {
    LogError("engine", "'" + name_ + "' has no owner to move from");
    return;
  }
  Scene* target = newParent != nullptr ? newParent->scene_ : scene_;
  parent_ = newParent;
  if (newParent != nullptr) {
    newParent->children_.push_back(std::move(self));
    // The scene must be set before the refresh, which reads the live flag. A move between two
    // active parents leaves the state unchanged and runs no hooks.
    SetLive(newParent->scene_);
    RefreshHierarchyState(newParent->activeInHierarchy_);
  } else if (target != nullptr) {
    target->Adopt(std::move(self));
  }
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name_ == name && !child->pendingDestroy_) {
      return child.get();
    }
  }
  return nullptr;
}

// An empty path gives this object, and empty parts are skipped, so "a//b" equals "a/b". Each step
// takes the first child of that name without backtracking: if two children are called "a", only
// the first is searched for "b".
GameObject* GameObject::FindPath(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty() && current != nullptr) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) {
      continue;
    }
    current = current->FindChild(part);
  }
  return const_cast<GameObject*>(current);
}

// A match deep under an earlier child wins over a later direct child. Subtrees of children marked
// for destruction are skipped whole.
GameObject* GameObject::FindDescendant(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->pendingDestroy_) {
      continue;
    }
    if (child->name_ == name) {
      return child.get();
    }
    if (GameObject* found = child->FindDescendant(name)) {
      return found;
    }
  }
  return nullptr;
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* o = parent_; o != nullptr; o = o->parent_) {
    // Builds from the leaf upwards: "Gun", then "Hand/Gun", then "Root/Hand/Gun".
    path.insert(0, "/").insert(0, o->name_);
  }
  return path;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (!c->destroyed_ && c->TypeName() == typeName) {
      return c.get();
    }
  }
  return nullptr;
}

glm::mat4 GameObject::WorldMatrix() const {
  glm::mat4 m = local_.Matrix();
  for (const GameObject* o = parent_; o != nullptr; o = o->parent_) {
    // Parents multiply from the left, so a point goes through the nearest transform first and the
    // root's last.
    m = o->local_.Matrix() * m;
  }
  return m;
}

glm::vec3 GameObject::WorldPosition() const {
  return parent_ == nullptr ? local_.position
                            : glm::vec3(parent_->WorldMatrix() * glm::vec4(local_.position, 1.0F));
}

// Combines rotations only; scales in the chain have no influence.
glm::quat GameObject::WorldRotation() const {
  glm::quat q = local_.rotation;
  for (const GameObject* o = parent_; o != nullptr; o = o->parent_) {
    q = o->local_.rotation * q;
  }
  return q;
}

void GameObject::SetWorldPosition(const glm::vec3& position) {
  // The write below bypasses local(), so the change has to be counted here.
  ++poseVersion_;
  if (parent_ == nullptr) {
    local_.position = position;
    return;
  }
  // Brings the world point into the parent's space: under an unrotated parent at (10, 0, 0) with
  // scale 2, world (14, 0, 0) becomes local (2, 0, 0).
  local_.position = glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(position, 1.0F));
}

void GameObject::SetWorldRotation(const glm::quat& rotation) {
  ++poseVersion_;
  if (parent_ == nullptr) {
    local_.rotation = rotation;
    return;
  }
  // Normalizing keeps rounding errors from building up over repeated calls.
  local_.rotation = glm::normalize(glm::inverse(parent_->WorldRotation()) * rotation);
}

void GameObject::SetDrawnPose(const glm::vec3& worldPosition, const glm::quat& worldRotation) {
  // Stores the present local pose as the key that HasDrawnPose compares. The pose version stays
  // put, since drawing elsewhere is no move. A change of scale or of a parent's pose does not end
  // the drawn pose.
  drawn_ = DrawnPose{worldPosition, worldRotation, local_.position, local_.rotation};
}

glm::mat4 GameObject::DrawnWorldMatrix() const {
  if (HasDrawnPose()) {
    // A drawn pose is rigid: only the object's own scale applies.
    return glm::translate(glm::mat4(1.0F), drawn_->position) * glm::mat4_cast(drawn_->rotation) *
           glm::scale(glm::mat4(1.0F), local_.scale);
  }
  const glm::mat4 m = local_.Matrix();
  // Climbs through drawn matrices, so an object without its own drawn pose still follows a parent
  // that has one.
  return parent_ == nullptr ? m : parent_->DrawnWorldMatrix() * m;
}

glm::vec3 GameObject::DrawnWorldPosition() const {
  if (HasDrawnPose()) {
    return drawn_->position;
  }
  return parent_ == nullptr
             ? local_.position
             : glm::vec3(parent_->DrawnWorldMatrix() * glm::vec4(local_.position, 1.0F));
}

glm::quat GameObject::DrawnWorldRotation() const {
  if (HasDrawnPose()) {
    return drawn_->rotation;
  }
  return parent_ == nullptr ? local_.rotation : parent_->DrawnWorldRotation() * local_.rotation;
}

}  // namespace bv
