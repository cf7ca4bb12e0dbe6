#pragma once

// Helpers shared by the physics world's source files.
#include <algorithm>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/game_object.h"
#include "platform/physics/collision_layers.h"
#include "platform/physics/physics_math.h"

namespace bv::physics::detail {

/// Bullet's second user index of a distant body's object (see Rigidbody::SetDistant).
inline constexpr int kDistantMark = 1;

/// The world's collision dispatcher. A body wholly inside a box trigger needs no contact
/// search: such pairs (trigger, body) are noted here during a step instead.
class ContactDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> insideTriggers;
};

template <typename T>
inline void EraseValue(std::vector<T*>& list, T* value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

/// What an object of `group` may pair with in the broadphase. A distant body makes no
/// contact with static solids, so it does not pair with them at all.
inline int MaskFor(int group, bool distant = false) {
  if (group == layers::kStatic) {
    return layers::kDynamic | layers::kVehicle;
  }
  if (group == layers::kDormant) {
    return layers::kTrigger;
  }
  return layers::kAll & ~layers::kDormant & ~(distant ? layers::kStatic : 0);
}

/// Pose of `object` relative to `frame`, ignoring scale.
inline btTransform Relative(const GameObject& frame, const GameObject& object) {
  const btTransform f = ToBt(frame.WorldPosition(), frame.WorldRotation());
  const btTransform o = ToBt(object.WorldPosition(), object.WorldRotation());
  return f.inverse() * o;
}

}  // namespace bv::physics::detail
