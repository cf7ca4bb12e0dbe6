#include <cmath>

#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace bv::test {
namespace {

class Triggers : public PhysicsFixture {
 protected:
  GameObject& Trigger(glm::vec3 position, glm::vec3 size) {
    GameObject& t = Inactive("Checkpoint", position);
    t.SetTag("checkpoint");
    auto& box = t.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    t.AddComponent<EventProbe>();
    t.SetActive(true);
    return t;
  }
  GameObject& Mover(glm::vec3 position, glm::vec3 velocity, int layer = layers::kVehicle) {
    GameObject& o = Box("Truck", position, glm::vec3(1.0F), 1000.0F, false);
    auto* rb = o.GetComponent<Rigidbody>();
    rb->SetLayer(layer);
    rb->SetAngularDrag(0.0F);
    rb->SetVelocity(velocity);
    o.AddComponent<EventProbe>();
    return o;
  }
};

TEST_F(Triggers, EnterStayExitAreCountedOncePerStepOnBothObjects) {
  GameObject& trigger = Trigger({0, 0, 0}, {2, 2, 2});
  // 0.1 m per step; the centres overlap while |x| < 1.5, which is 30 steps from -3.05.
  GameObject& truck = Mover({-3.05F, 0, 0}, {5, 0, 0});
  auto& onTrigger = *trigger.GetComponent<EventProbe>();
  auto& onTruck = *truck.GetComponent<EventProbe>();

  Steps(20);
  ASSERT_EQ(onTrigger.enters.size(), 1U);
  EXPECT_EQ(onTrigger.enters[0], "Truck");
  EXPECT_EQ(onTruck.enters[0], "Checkpoint");
  Steps(50);
  EXPECT_EQ(onTrigger.enters.size(), 1U);
  EXPECT_EQ(onTrigger.stays, 30);
  EXPECT_EQ(onTruck.stays, 30);
  ASSERT_EQ(onTrigger.exits.size(), 1U);
  EXPECT_EQ(onTruck.exits.size(), 1U);
}

TEST_F(Triggers, BodyStandingInsideStaysEveryStep) {
  GameObject& trigger = Trigger({0, 0, 0}, {10, 10, 10});
  Mover({0, 0, 0}, {0, 0, 0});
  Steps(12);
  auto& probe = *trigger.GetComponent<EventProbe>();
  EXPECT_EQ(probe.enters.size(), 1U);
  EXPECT_EQ(probe.stays, 12);
  EXPECT_TRUE(probe.exits.empty());
}

TEST_F(Triggers, DisabledTriggerEndsSilentlyAndCountsAgainWhenEnabled) {
  GameObject& trigger = Trigger({0, 0, 0}, {10, 10, 10});
  Mover({0, 0, 0}, {0, 0, 0});
  Steps(3);
  auto& probe = *trigger.GetComponent<EventProbe>();
  trigger.GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(5);
  EXPECT_EQ(probe.stays, 3);
  EXPECT_TRUE(probe.exits.empty());
  trigger.GetComponent<BoxCollider>()->SetEnabled(true);
  Steps(2);
  EXPECT_EQ(probe.enters.size(), 2U);
  EXPECT_EQ(probe.stays, 5);
}

TEST_F(Triggers, OnlyDetectedGroupsCount) {
  GameObject& trigger = Trigger({0, 0, 0}, {10, 10, 10});
  trigger.SetActive(false);
  trigger.GetComponent<BoxCollider>()->triggerDetects = layers::kVehicle;
  trigger.SetActive(true);
  Mover({0, 0, 0}, {0, 0, 0}, layers::kDynamic);
  Steps(5);
  EXPECT_EQ(trigger.GetComponent<EventProbe>()->stays, 0);
}

TEST_F(Triggers, FastSmallBodyCannotSkipAThinTrigger) {
  GameObject& trigger = Trigger({0, 0, 0}, {0.05F, 4, 4});
  // 120 km/h moves this 0.2 m box 0.67 m per step: more than box and trigger together.
  GameObject& cargo = Box("Cargo", {-5.02F, 0, 0}, glm::vec3(0.2F), 20.0F, false);
  cargo.GetComponent<Rigidbody>()->SetVelocity({120.0F / 3.6F, 0, 0});
  Steps(30);
  auto& probe = *trigger.GetComponent<EventProbe>();
  EXPECT_EQ(probe.enters.size(), 1U);
  EXPECT_EQ(probe.exits.size(), 1U);
}

// A fast body driving through a long trigger (traffic through the toggle volume) is inside
// it most of the way and swept through it at either end: one enter, a stay for every step
// it touches, one exit, whatever the path that found the touch.
TEST_F(Triggers, FastBodyThroughALongTriggerStaysOncePerStep) {
  GameObject& trigger = Trigger({0, 0, 0}, {20, 4, 4});
  // 0.6 m per step; the 1 m box ends 35 steps overlapping the 20 m trigger (|x| < 10.5) and
  // sweeps out through its far end in the 36th.
  GameObject& truck = Mover({-10.8F, 0, 0}, {30, 0, 0});
  Steps(60);
  auto& onTrigger = *trigger.GetComponent<EventProbe>();
  EXPECT_EQ(onTrigger.enters.size(), 1U);
  EXPECT_EQ(onTrigger.stays, 36);
  EXPECT_EQ(onTrigger.exits.size(), 1U);
  EXPECT_EQ(truck.GetComponent<EventProbe>()->stays, 36);
}

// Between two steps a fast body crosses several thin triggers, one of which does not detect
// its group, and misses a third beside its way: only the first counts.
TEST_F(Triggers, AFastBodyCountsOnlyTheThinTriggersOnItsWayThatDetectIt) {
  GameObject& detects = Trigger({0, 0, 0}, {0.05F, 4, 4});
  GameObject& blind = Trigger({0.3F, 0, 0}, {0.05F, 4, 4});
  blind.SetActive(false);
  blind.GetComponent<BoxCollider>()->triggerDetects = layers::kVehicle;
  blind.SetActive(true);
  GameObject& aside = Trigger({0.15F, 0, 3.0F}, {0.05F, 4, 1});
  GameObject& cargo = Box("Cargo", {-5.02F, 0, 0}, glm::vec3(0.2F), 20.0F, false);
  cargo.GetComponent<Rigidbody>()->SetVelocity({120.0F / 3.6F, 0, 0});
  Steps(30);
  EXPECT_EQ(detects.GetComponent<EventProbe>()->enters.size(), 1U);
  EXPECT_TRUE(blind.GetComponent<EventProbe>()->enters.empty());
  EXPECT_TRUE(aside.GetComponent<EventProbe>()->enters.empty());
}

struct Destroyer : Component {
  BV_COMPONENT(Destroyer)
  void OnTriggerEnter(GameObject& other) override { engine().DestroyImmediate(other); }
};

TEST_F(Triggers, HandlerThatDestroysTheBodyEndsThePair) {
  GameObject& trigger = Trigger({0, 0, 0}, {10, 10, 10});
  trigger.AddComponent<Destroyer>();
  Mover({0, 0, 0}, {0, 0, 0});
  Steps(4);
  auto& probe = *trigger.GetComponent<EventProbe>();
  EXPECT_EQ(probe.enters.size(), 1U);
  EXPECT_LE(probe.stays, 1);
  EXPECT_EQ(world.stats().triggerPairs, 0);
}

}  // namespace
}  // namespace bv::test
