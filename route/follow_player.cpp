#include "route/follow_player.h"

namespace bv {

void FollowPlayer::SetTarget(GameObject* _Target) {
  Target = _Target;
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
