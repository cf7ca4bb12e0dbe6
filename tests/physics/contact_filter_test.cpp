#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "physics_fixture.h"

namespace bv::test {
namespace {

using DistantBodies = PhysicsFixture;

// A box slides at 5 m/s into another one standing 3 m ahead, both 1 m above the ground
// without gravity, or falls onto the ground: who meets whom depends on which are distant.
TEST_F(DistantBodies, MeetNeitherTheGroundNorEachOtherButStillEveryoneElse) {
  struct Case {
    const char* name;
    bool movingDistant;
    bool standingDistant;
    bool meet;
  };
  const Case cases[] = {
      {"both near", false, false, true},
      {"distant into near", true, false, true},
      {"near into distant", false, true, true},
      {"both distant", true, true, false},
  };
  Ground();
  float z = -150.0F;
  for (const Case& c : cases) {
    GameObject& moving = Box(std::string(c.name) + " moving", {0, 1, z}, {1, 1, 1}, 100, false);
    GameObject& standing = Box(std::string(c.name) + " standing", {3, 1, z}, {1, 1, 1}, 100, false);
    moving.GetComponent<Rigidbody>()->SetDistant(c.movingDistant);
    standing.GetComponent<Rigidbody>()->SetDistant(c.standingDistant);
    Steps(1);
    moving.GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
    Steps(50);
    const float pushed = standing.WorldPosition().x - 3.0F;
    if (c.meet) {
      EXPECT_GT(pushed, 0.5F) << c.name;
      EXPECT_LT(moving.WorldPosition().x, standing.WorldPosition().x) << c.name;
    } else {
      EXPECT_NEAR(pushed, 0.0F, 1e-3F) << c.name;
      EXPECT_GT(moving.WorldPosition().x, 4.0F) << c.name << ": passes through";
    }
    z += 20.0F;
  }

  // The ground holds a near body; a distant one falls through it until it is near again.
  GameObject& near = Box("near", {0, 1, 100}, {1, 1, 1}, 100);
  GameObject& distant = Box("distant", {0, 1, 120}, {1, 1, 1}, 100);
  distant.GetComponent<Rigidbody>()->SetDistant(true);
  Steps(50);
  EXPECT_NEAR(near.WorldPosition().y, 0.5F, 0.05F);
  EXPECT_LT(distant.WorldPosition().y, -1.0F);
}

TEST_F(DistantBodies, AreStillSeenByTriggers) {
  GameObject& volume = Inactive("Volume", {0, 0, 0});
  auto& box = volume.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = {10, 10, 10};
  auto& probe = volume.AddComponent<EventProbe>();
  volume.SetActive(true);
  GameObject& body = Box("Distant", {-12, 0, 0}, {1, 1, 1}, 100, false);
  body.GetComponent<Rigidbody>()->SetDistant(true);
  Steps(1);
  body.GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
  Steps(100);  // through the volume and out of it
  EXPECT_EQ(probe.enters, std::vector<std::string>{"Distant"});
  EXPECT_EQ(probe.exits, std::vector<std::string>{"Distant"});
}

}  // namespace
}  // namespace bv::test

namespace bv::test {
namespace {

using LargeTriggers = PhysicsFixture;

// A body crosses a large volume (the toggle volume round the truck is one): it is wholly
// inside for most of the way, partly inside at either side. Once in, once out, and a stay
// in every step of touching, whichever way the volume is turned.
TEST_F(LargeTriggers, ABodyCrossingWhollyInsideIsInOnceAndStaysEveryStep) {
  struct Case {
    float yawDegrees;
    int touchingSteps;  // the body's half width plus the volume's reach along its way
  };
  const Case cases[] = {{0.0F, 110}, {45.0F, 151}};
  float z = -100.0F;
  for (const Case& c : cases) {
    GameObject& volume = Inactive("Volume", {0, 0, z});
    volume.local().rotation = glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0, 1, 0));
    auto& box = volume.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {10, 4, 10};
    auto& probe = volume.AddComponent<EventProbe>();
    volume.SetActive(true);
    GameObject& body = Box("Crossing", {-9.05F, 0, z}, {1, 1, 1}, 100, false);
    Steps(1);
    body.GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});  // 0.1 m per step
    Steps(190);
    EXPECT_EQ(probe.enters.size(), 1U) << c.yawDegrees;
    EXPECT_EQ(probe.exits.size(), 1U) << c.yawDegrees;
    EXPECT_NEAR(probe.stays, c.touchingSteps, 2) << c.yawDegrees;
    z += 50.0F;
  }
}

}  // namespace
}  // namespace bv::test
