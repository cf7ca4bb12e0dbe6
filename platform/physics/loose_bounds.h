#pragma once

// Broadphase bounds that the world keeps loose for objects whose exact place the broadphase
// does not need to follow step by step.
#include <btBulletDynamicsCommon.h>

namespace bv::physics::detail {

/// Bullet's third user index of an object whose broadphase bounds are loose.
inline constexpr int kLooseBoundsMark = 1;

/// The bounds Bullet gives `object` each step (metres, world frame): its shape's, grown by
/// the contact threshold, and for a moving body also over its predicted pose.
void ExactBounds(const btCollisionWorld& world, const btCollisionObject& object, btVector3& lo,
                 btVector3& hi);

/// Gives `object` broadphase bounds `slack` metres wider than its exact ones, unless its
/// exact bounds still lie inside the loose ones it has. Moved bounds make the broadphase
/// search both of its trees for new pairs; loose ones send it searching only every few
/// steps. Only the bounds change: what touches is still decided from the shapes.
void KeepLooseBounds(btCollisionWorld& world, btCollisionObject& object, btScalar slack);

/// Gives `object` its exact bounds at once and looks for its pairs there (after loose ones,
/// or when it is to meet what it did not meet so far).
void TightenBounds(btCollisionWorld& world, btCollisionObject& object);

/// The world's Bullet world. Bullet refreshes the bounds of every awake object each step;
/// here static colliders and triggers are left alone (they move only when the game moves
/// them, and the physics world then places them; a moved trigger keeps loose bounds, see
/// PhysicsWorld::PlaceMovedTrigger) and a distant body keeps loose bounds: it pairs with no
/// static solid, and the few bodies and triggers it may meet need no bounds to the
/// centimetre.
class GameDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override;
};

}  // namespace bv::physics::detail
