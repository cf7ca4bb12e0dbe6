/*
 * Copies the target's world position and rotation onto its own object each late update, once
 * SetTarget has armed it.
 */
#include "route/follow_player.h"

namespace bv {

void FollowPlayer::SetTarget(GameObject* target) {
  Target = target;
  IsStartFollowing = true;
}

void FollowPlayer::LateUpdate() {
  GameObject* target = Target.get();
  if (!IsStartFollowing || target == nullptr) {
    return;
  }
  gameObject().SetWorldPosition(target->WorldPosition());
  gameObject().SetWorldRotation(target->WorldRotation());
}

}  // namespace bv
