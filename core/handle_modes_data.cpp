/*
 * Acts on one referenced scene object: DisableObj deactivates it, and any other value has the
 * engine destroy it.
 */
#include "core/handle_modes_data.h"

namespace bv {

void HandleModesData::Apply(Engine& engine) const {
  GameObject* object = ObjectToHandle.get();
  if (object == nullptr) {
    return;
  }
  if (whatToDoWithThisObject == WhatToDoWithThisObject::DisableObj) {
    object->SetActive(false);
  } else {
    engine.Destroy(*object);
  }
}

}  // namespace bv
