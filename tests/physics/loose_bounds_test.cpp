#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace bv::test {
namespace {

/// Notes the physics step of every trigger event its object hears.
class StepProbe : public Component {
  BV_COMPONENT(StepProbe)
 public:
  void OnTriggerEnter(GameObject& other) override { entered[other.name()] = Now(); }
  void OnTriggerExit(GameObject& other) override { exited[other.name()] = Now(); }
  std::uint64_t Now() const { return engine().GetService<PhysicsWorld>()->stats().steps; }
  std::map<std::string, std::uint64_t> entered;
  std::map<std::string, std::uint64_t> exited;
};

class LooseBounds : public PhysicsFixture {
 protected:
  // The broadphase object of a trigger box with the given half width along X.
  btCollisionObject* TriggerObject(float halfWidth) {
    auto& objects = world.bullet().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      const auto* box = dynamic_cast<const btBoxShape*>(objects[i]->getCollisionShape());
      if (box != nullptr && !objects[i]->hasContactResponse() &&
          std::abs(box->getHalfExtentsWithMargin().x() - halfWidth) < 1e-3F) {
        return objects[i];
      }
    }
    return nullptr;
  }
};

// The traffic volume round the truck is a 300 x 120 x 300 m box moved by the game every step.
// It moves at 0.4 m per step along X through cars standing ahead of it (they meet its front
// face) and past cars inside it (its back face leaves them): a driving car at rest, which
// falls asleep, and a parked one (kinematic, dormant, asleep), which only the volume's own
// search can find. Each 1 m car touches while its centre is within 150.5 m of the volume's;
// every enter and exit comes in the very step that first has or lacks that overlap, however
// loosely the broadphase follows the volume.
TEST_F(LooseBounds, AHugeMovingTriggerMeetsAndLeavesBodiesInTheStepTheShapesDo) {
  constexpr float kStep = 0.4F;
  constexpr float kReach = 150.5F;
  GameObject& volume = Inactive("Volume", {0, 0, 0});
  auto& box = volume.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = {300, 120, 300};
  auto& probe = volume.AddComponent<StepProbe>();
  volume.SetActive(true);

  struct Car {
    std::string name;
    float x;
    bool parked;
  };
  std::vector<Car> cars;
  // In the middle of a step's way: the first step with overlap is unambiguous.
  for (int k : {3, 7, 12, 20}) {
    const float ahead = kReach + kStep * (static_cast<float>(k) - 0.5F);
    cars.push_back({"ahead driving " + std::to_string(k), ahead, false});
    cars.push_back({"ahead parked " + std::to_string(k), ahead, true});
    const float behind = -kReach + kStep * (static_cast<float>(k) - 0.5F);
    cars.push_back({"behind driving " + std::to_string(k), behind, false});
    cars.push_back({"behind parked " + std::to_string(k), behind, true});
  }
  float z = -120.0F;
  for (const Car& car : cars) {
    GameObject& o = Box(car.name, {car.x, 0, z}, {1, 1, 1}, 100, false);
    auto* rb = o.GetComponent<Rigidbody>();
    rb->SetLayer(car.parked ? layers::kDormant : layers::kVehicle);
    rb->SetKinematic(car.parked);
    z += 10.0F;
  }
  // The cars settle and fall asleep; those behind are in from the first step.
  Steps(150);
  for (const Car& car : cars) {
    if (car.x < 0.0F) {
      ASSERT_EQ(probe.entered.count(car.name), 1U) << car.name;
    } else {
      ASSERT_EQ(probe.entered.count(car.name), 0U) << car.name;
    }
  }

  btCollisionObject* trigger = TriggerObject(150.0F);
  ASSERT_NE(trigger, nullptr);
  const std::uint64_t start = world.stats().steps;
  int boundsMoves = 0;
  btVector3 lastLo = trigger->getBroadphaseHandle()->m_aabbMin;
  for (int k = 1; k <= 25; ++k) {
    volume.local().position.x = kStep * static_cast<float>(k);
    Steps(1);
    const btVector3 lo = trigger->getBroadphaseHandle()->m_aabbMin;
    boundsMoves += lo != lastLo ? 1 : 0;
    lastLo = lo;
  }
  for (const Car& car : cars) {
    // The step in which the volume (at 0.4 m × k) first reaches or first misses the car.
    const auto k = static_cast<std::uint64_t>(
        std::ceil((car.x > 0.0F ? car.x - kReach : car.x + kReach) / kStep));
    if (car.x > 0.0F) {
      ASSERT_EQ(probe.entered.count(car.name), 1U) << car.name;
      EXPECT_EQ(probe.entered[car.name] - start, k) << car.name;
      EXPECT_EQ(probe.exited.count(car.name), 0U) << car.name;
    } else {
      ASSERT_EQ(probe.exited.count(car.name), 1U) << car.name;
      EXPECT_EQ(probe.exited[car.name] - start, k) << car.name;
    }
  }
  // It moved every step; its broadphase bounds only every few metres.
  EXPECT_LE(boundsMoves, 6);
  EXPECT_GE(boundsMoves, 1);
}

// A distant body pairs with no static solid. Turned near where it stands (far traffic coming
// into the truck's surroundings), it meets the ground under it in that very step: it does
// not sink through it while the broadphase still holds it by the loose bounds it had.
TEST_F(LooseBounds, ADistantBodyPairsWithNoStaticSolidAndMeetsTheGroundOnceNear) {
  Ground();
  for (int i = 0; i < 10; ++i) {
    GameObject& post = Inactive("Post" + std::to_string(i), {2.0F * static_cast<float>(i), 1, 3});
    post.AddComponent<BoxCollider>().size = {1, 2, 1};
    post.SetActive(true);
  }
  GameObject& car = Box("Car", {0, 0.55F, 3}, {1, 1, 1}, 100, false);
  auto& rb = *car.GetComponent<Rigidbody>();
  rb.SetDistant(true);
  Steps(1);
  rb.SetVelocity({10, 0, 0});  // through the posts, 5 cm over the ground
  int pairs = 0;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    pairs = std::max(pairs, world.bullet().getPairCache()->getNumOverlappingPairs());
  }
  EXPECT_GT(car.WorldPosition().x, 19.5F) << "passes through the posts";
  EXPECT_EQ(pairs, 0) << "not even a broadphase pair with the ground or a post";

  // Turned near just after its loose bounds were renewed, while they still hold it well.
  const btBroadphaseProxy& proxy = *rb.bullet()->getBroadphaseHandle();
  btVector3 lo = proxy.m_aabbMin;
  for (int i = 0; i < 40 && proxy.m_aabbMin == lo; ++i) {
    Steps(1);
  }
  ASSERT_NE(proxy.m_aabbMin, lo);
  rb.SetVelocity({0, 0, 0});
  rb.SetDistant(false);
  rb.SetUseGravity(true);
  Steps(40);
  EXPECT_NEAR(car.WorldPosition().y, 0.5F, 0.05F) << "rests on the ground";
}

}  // namespace
}  // namespace bv::test
