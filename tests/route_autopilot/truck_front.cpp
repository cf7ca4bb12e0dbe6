/*
 * Measures a truck by building it in a throwaway engine and taking the largest forward extent of
 * its collision shapes. The cargo component on the built object tells which subtree holds the
 * loads, so colliders of unwanted items can be left out. Each remaining shape is posed in the
 * root's own frame before its bounds are compared.
 */
#include "tests/route_autopilot/truck_front.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "core/my_cargo.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_math.h"
#include "scenes/route_trucks.h"

namespace bv::test {
namespace {

// Whether `o` lies under one of the truck's cargo items other than `cargo`: those stay
// behind in the yard.
bool OtherCargo(const GameObject& o, const GameObject* items, std::string_view cargo) {
  // Climbs until the parent is the holder, so `at` is then the item itself, however deep the
  // collider sits. With a null holder nothing matches and no collider is left out.
  for (const GameObject* at = &o; at != nullptr && at->parent() != nullptr; at = at->parent()) {
    if (at->parent() == items) {
      return at->name() != cargo;
    }
  }
  return false;
}

}  // namespace

float TruckFront(std::string_view truck, std::string_view cargo) {
  VirtualClock clock;
  Engine engine{clock};
  RegisterRouteTruckResources(engine);
  engine.RegisterScene("Yard", [](Scene&) {});
  if (!engine.HasResource(truck) || !engine.LoadSceneNow("Yard")) {
    return 0.0F;
  }
  // Built inactive, as the level finds it: its colliders stay out of any physics world.
  GameObject* root = engine.Instantiate(truck);
  if (root == nullptr) {
    return 0.0F;
  }
  const MyCargo* load = root->GetComponent<MyCargo>();
  const GameObject* items = load != nullptr ? load->MyCargoItems.get() : nullptr;
  std::vector<Collider*> colliders;
  root->GetComponentsInChildren<Collider>(colliders, true);
  const glm::quat toTruck = glm::inverse(root->WorldRotation());
  // Starting from zero means shapes that lie wholly behind the root give 0, not a negative front.
  float front = 0.0F;
  for (const Collider* c : colliders) {
    if (c->isTrigger || OtherCargo(c->gameObject(), items, cargo)) {
      continue;
    }
    const std::unique_ptr<btCollisionShape> shape = c->CreateShape();
    if (!shape) {
      continue;
    }
    // Taking out the root's rotation makes Z the truck's own forward axis, whichever way it was
    // built facing.
    const glm::quat turn = toTruck * c->gameObject().WorldRotation();
    const glm::vec3 at = toTruck * (c->gameObject().WorldPosition() - root->WorldPosition()) +
                         turn * (c->center + c->ShapeOffset());
    btVector3 lo;
    btVector3 hi;
    shape->getAabb(physics::ToBt(at, turn), lo, hi);
    front = std::max(front, hi.z());
  }
  return front;
}

}  // namespace bv::test
