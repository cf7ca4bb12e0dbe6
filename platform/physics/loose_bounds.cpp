#include "platform/physics/loose_bounds.h"

#include "platform/physics/physics_internal.h"

namespace bv::physics::detail {

namespace {

// Slack of a distant body's loose bounds (m): far traffic crosses it in a few steps.
constexpr btScalar kDistantSlack = 2.0F;

}  // namespace

void ExactBounds(const btCollisionWorld& world, const btCollisionObject& object, btVector3& lo,
                 btVector3& hi) {
  const btCollisionShape& shape = *object.getCollisionShape();
  shape.getAabb(object.getWorldTransform(), lo, hi);
  const btVector3 contact(gContactBreakingThreshold, gContactBreakingThreshold,
                          gContactBreakingThreshold);
  lo -= contact;
  hi += contact;
  if (world.getDispatchInfo().m_useContinuous &&
      object.getInternalType() == btCollisionObject::CO_RIGID_BODY &&
      !object.isStaticOrKinematicObject()) {
    btVector3 lo2;
    btVector3 hi2;
    shape.getAabb(object.getInterpolationWorldTransform(), lo2, hi2);
    lo.setMin(lo2 - contact);
    hi.setMax(hi2 + contact);
  }
}

void KeepLooseBounds(btCollisionWorld& world, btCollisionObject& object, btScalar slack) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (proxy == nullptr) {
    return;
  }
  btVector3 lo;
  btVector3 hi;
  ExactBounds(world, object, lo, hi);
  if (!object.isStaticObject() && (hi - lo).length2() >= btScalar(1e12)) {
    world.updateSingleAabb(&object);  // Bullet's own handling of a body flung out of reach
    return;
  }
  if (object.getUserIndex3() == kLooseBoundsMark && lo.x() >= proxy->m_aabbMin.x() &&
      lo.y() >= proxy->m_aabbMin.y() && lo.z() >= proxy->m_aabbMin.z() &&
      hi.x() <= proxy->m_aabbMax.x() && hi.y() <= proxy->m_aabbMax.y() &&
      hi.z() <= proxy->m_aabbMax.z()) {
    return;
  }
  object.setUserIndex3(kLooseBoundsMark);
  const btVector3 grow(slack, slack, slack);
  world.getBroadphase()->setAabb(proxy, lo - grow, hi + grow, world.getDispatcher());
}

void TightenBounds(btCollisionWorld& world, btCollisionObject& object) {
  object.setUserIndex3(-1);
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (proxy == nullptr) {
    return;
  }
  btVector3 lo;
  btVector3 hi;
  ExactBounds(world, object, lo, hi);
  // A plain refresh keeps a tree leaf that still holds the new bounds and looks for no pair.
  static_cast<btDbvtBroadphase&>(*world.getBroadphase())
      .setAabbForceUpdate(proxy, lo, hi, world.getDispatcher());
}

void GameDynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    // Static colliders and triggers move only when the game moves them, and the physics world
    // then places their bounds itself.
    if (o->getInternalType() != btCollisionObject::CO_RIGID_BODY ||
        (!m_forceUpdateAllAabbs && !o->isActive())) {
      continue;
    }
    if (o->getUserIndex2() == kDistantMark) {
      KeepLooseBounds(*this, *o, kDistantSlack);
    } else {
      updateSingleAabb(o);
    }
  }
}

}  // namespace bv::physics::detail
