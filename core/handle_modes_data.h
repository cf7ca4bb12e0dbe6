#pragma once

#include <cstdint>

#include "platform/engine/object_ref.h"

namespace bv {

/// An object of the level scene that belongs to only one kind of mode, and what to do
/// with it in the other kind.
struct HandleModesData {
  enum class WhatToDoWithThisObject : std::int32_t { DestroyObj = 0, DisableObj = 1 };

  ObjectRef ObjectToHandle;
  WhatToDoWithThisObject whatToDoWithThisObject = WhatToDoWithThisObject::DestroyObj;

  /// Deactivates or destroys the object; an entry whose object is gone does nothing.
  void Apply(Engine& engine) const;
};

}  // namespace bv
