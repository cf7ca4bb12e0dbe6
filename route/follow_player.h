#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

/// Makes its object follow a target's world position and rotation, after all other
/// per-frame work (the traffic toggle volume rides with the route truck this way).
class FollowPlayer final : public Component {
  BV_COMPONENT(FollowPlayer)

 public:
  ObjectRef Target;
  bool IsStartFollowing = false;

  void SetTarget(GameObject* target);
  void LateUpdate() override;
};

}  // namespace bv
