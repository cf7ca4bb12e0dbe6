#pragma once

#include <cstdint>

#include "platform/engine/engine.h"

namespace bv {

/// A component of the same object, looked up once and kept while it lives (never a
/// dangling pointer once it is destroyed): per-step code asks for its siblings hundreds
/// of times a second.
template <typename T>
class SiblingRef {
 public:
  T* Get(const Component& self) const {
    if (cached_ != nullptr &&
        self.engine().ComponentById(id_) == static_cast<const Component*>(cached_)) {
      return cached_;
    }
    cached_ = self.gameObject().GetComponent<T>();
    id_ = cached_ != nullptr ? cached_->id() : 0;
    return cached_;
  }

 private:
  mutable T* cached_ = nullptr;
  mutable std::uint64_t id_ = 0;
};

}  // namespace bv
