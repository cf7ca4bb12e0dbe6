#pragma once

#include <cstdint>

#include "platform/engine/engine.h"

namespace bv {

/// A reference to a scene object that reads as null once the object is destroyed, for
/// component fields that point at other objects of the scene.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(GameObject* object)  // NOLINT(google-explicit-constructor): set like a pointer
      : engine_(object != nullptr ? &object->engine() : nullptr),
        id_(object != nullptr ? object->id() : 0) {}
  ObjectRef(GameObject& object)  // NOLINT(google-explicit-constructor)
      : ObjectRef(&object) {}

  GameObject* get() const { return engine_ != nullptr ? engine_->ObjectById(id_) : nullptr; }
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// Whether it was set to an object, destroyed since or not.
  bool assigned() const { return id_ != 0; }

 private:
  Engine* engine_ = nullptr;
  std::uint64_t id_ = 0;
};

}  // namespace bv
