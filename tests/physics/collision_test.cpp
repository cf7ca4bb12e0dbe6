/*
 * Runs small scenes through the physics world and checks contact events, sweeps against thin
 * walls, raycasts, drag, rejected values, kinematic bodies, joints and changes of body ownership.
 * A scene is mostly built on an inactive object, whose components are filled in before
 * SetActive(true) brings it to life; Box gives a ready body in one call. Steps(n) then advances
 * the fixture's shared engine and world by n steps of 0.02 s, and the test reads poses, velocities
 * or what an EventProbe has recorded.
 */
#include <cmath>
#include <string>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/joints.h"

namespace bv::test {
namespace {

using Collisions = PhysicsFixture;

// Expects an object that is still inactive: the grid is filled first and the object activated
// last, so the collider starts with all its heights. 17 by 17 points at 2 m spacing span 32 m each
// way, and the heights stay within 0.5 m of zero.
GameObject& TerrainPatch(PhysicsFixture& f, GameObject& o) {
  (void)f;
  o.SetTag("Terrain");
  auto& t = o.AddComponent<TerrainCollider>();
  t.columns = 17;
  t.rows = 17;
  t.cellSize = 2.0F;
  for (int r = 0; r < t.rows; ++r) {
    for (int c = 0; c < t.columns; ++c) {
      // Row by row, with the column running fastest.
      t.heights.push_back(0.3F * std::sin(c * 0.5F) + 0.2F * std::cos(r * 0.4F));
    }
  }
  o.AddComponent<EventProbe>();
  o.SetActive(true);
  return o;
}

TEST_F(Collisions, LandingOnTerrainReportsItsTagOnceToBothSides) {
  GameObject& terrain = TerrainPatch(*this, Inactive("TerrainPatch"));
  GameObject& crate = Inactive("Crate", {1, 3, 1});
  crate.AddComponent<Rigidbody>().SetMass(50.0F);
  crate.AddComponent<BoxCollider>().size = glm::vec3(1.0F);
  crate.AddComponent<EventProbe>();
  crate.SetActive(true);
  Steps(150);
  auto& onCrate = *crate.GetComponent<EventProbe>();
  ASSERT_FALSE(onCrate.collisions.empty());
  EXPECT_EQ(onCrate.collisions.front(), "Terrain");
  EXPECT_GT(onCrate.impact, 3.0F);  // fell about 2.5 m
  // Two entries leave room for one bounce after the landing.
  EXPECT_LE(onCrate.collisions.size(), 2U) << "resting must not re-enter every step";
  EXPECT_EQ(terrain.GetComponent<EventProbe>()->collisions.front(), "Untagged");
  const float rest = crate.WorldPosition().y;
  const float ground = terrain.GetComponent<TerrainCollider>()->HeightAt(1, 1);
  // The centre of a 1 m crate rests half a metre above the ground; the wide tolerance allows for
  // the wavy surface.
  EXPECT_NEAR(rest, ground + 0.5F, 0.35F);
}

TEST_F(Collisions, ChildColliderHearsItsOwnContact) {
  Ground().SetTag("Terrain");
  GameObject& truck = Inactive("Truck", {0, 2, 0});
  truck.AddComponent<Rigidbody>().SetMass(500.0F);
  truck.AddComponent<BoxCollider>().size = {2, 0.5F, 4};
  // The skirt has no Rigidbody of its own, so its box belongs to the truck's body. It reaches 0.75
  // m below the truck's origin and the truck's own box only 0.25 m, so the skirt is what meets the
  // ground. The contact must be heard both there and on the object that holds the body.
  GameObject& skirt = truck.AddChild("Skirt");
  skirt.local().position = {0, -0.5F, 0};
  skirt.AddComponent<BoxCollider>().size = {2, 0.5F, 4};
  skirt.AddComponent<EventProbe>();
  truck.AddComponent<EventProbe>();
  truck.SetActive(true);
  Steps(100);
  EXPECT_EQ(skirt.GetComponent<EventProbe>()->collisions.front(), "Terrain");
  EXPECT_FALSE(truck.GetComponent<EventProbe>()->collisions.empty());
}

TEST_F(Collisions, FastBoxDoesNotTunnelThroughAThinWall) {
  GameObject& wall = Inactive("Wall", {10, 0, 0});
  wall.AddComponent<BoxCollider>().size = {0.1F, 6, 6};
  wall.SetActive(true);
  GameObject& box = Box("Box", {0, 0, 0}, glm::vec3(0.3F), 30.0F, false);
  // 33.3 m/s is 0.67 m per step, more than the 0.4 m over which box and wall overlap (0.3 + 0.1),
  // so checking end positions alone could miss the wall.
  box.GetComponent<Rigidbody>()->SetVelocity({120.0F / 3.6F, 0, 0});
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    ASSERT_LT(box.WorldPosition().x, 10.0F) << "step " << i;
  }
}

// A wall that moves in the same step is swept against in its own frame: a fast box meets
// a thin wall standing, coming towards it or running ahead of it, and stops at its face.
TEST_F(Collisions, FastBoxDoesNotTunnelThroughAMovingThinWall) {
  // Relative to the box the wall closes at 60 or 25 m/s, which is 1.2 or 0.5 m per step; both
  // exceed the 0.4 m of overlap.
  for (const float wallSpeed : {-15.0F, 20.0F}) {
    SCOPED_TRACE("wall at " + std::to_string(wallSpeed) + " m/s");
    GameObject& wall = Box("Wall", {10, 0, 0}, {0.1F, 6, 6}, 2000.0F, false);
    wall.GetComponent<Rigidbody>()->SetVelocity({wallSpeed, 0, 0});
    GameObject& box = Box("Box", {0, 0, 0}, glm::vec3(0.3F), 30.0F, false);
    box.GetComponent<Rigidbody>()->SetVelocity({45.0F, 0, 0});
    for (int i = 0; i < 60; ++i) {
      Steps(1);
      ASSERT_LT(box.WorldPosition().x, wall.WorldPosition().x) << "step " << i;
    }
    // Both rounds use the same places, so the first pair must be gone before the next is made.
    engine.DestroyImmediate(wall);
    engine.DestroyImmediate(box);
  }
}

// A wall that has come to rest and fallen asleep is out of the broadphase's moving set; a
// fast box still meets it.
TEST_F(Collisions, FastBoxDoesNotTunnelThroughASleepingThinWall) {
  GameObject& wall = Box("Wall", {10, 0, 0}, {0.1F, 6, 6}, 2000.0F, false);
  // 4 s without motion lets the wall fall asleep; the assertion below makes sure that the box
  // really meets a sleeping body.
  Steps(200);
  ASSERT_FALSE(wall.GetComponent<Rigidbody>()->bullet()->isActive());
  GameObject& box = Box("Box", {0, 0, 0}, glm::vec3(0.3F), 30.0F, false);
  box.GetComponent<Rigidbody>()->SetVelocity({45.0F, 0, 0});
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    ASSERT_LT(box.WorldPosition().x, wall.WorldPosition().x) << "step " << i;
  }
}

// The sweep that keeps fast bodies out of thin walls stays inside the body: a body whose
// shape rides high over its centre of mass (traffic floating at its ride height) drives over
// a kerb that its shape clears, instead of being held at the kerb for good.
TEST_F(Collisions, AFastBodyWhoseShapeClearsAKerbDrivesOverIt) {
  Ground();
  GameObject& kerb = Inactive("Kerb", {0, 0.17F, 20});
  // The kerb's top is at 0.34 m and it spans z from 10 to 30. The car's box is centred at 1.0 m
  // and 1.2 m high, so its underside at 0.4 m clears the kerb by 6 cm.
  kerb.AddComponent<BoxCollider>().size = {10, 0.34F, 20};
  kerb.SetActive(true);
  GameObject& car = Inactive("Car", {0, 0, 0});
  auto& body = car.AddComponent<Rigidbody>();
  body.SetMass(1500.0F);
  body.SetUseGravity(false);
  body.SetCenterOfMass({0, 0.75F, 0});
  GameObject& shape = car.AddChild("Body");
  shape.local().position = {0, 1.0F, 0};
  shape.AddComponent<BoxCollider>().size = {1.8F, 1.2F, 4.5F};
  car.SetActive(true);
  for (int i = 0; i < 100; ++i) {
    // Set anew in every step, as a driven car would be: 2 s at 15 m/s make 30 m, while a car
    // stopped at the kerb's edge stays far short of 25.
    body.SetVelocity({0, 0, 15});
    Steps(1);
  }
  EXPECT_GT(car.WorldPosition().z, 25.0F) << "held at the kerb";
}

TEST_F(Collisions, RaycastSkipsTriggersUnlessAsked) {
  Ground();
  GameObject& t = Inactive("Zone", {0, 1, 0});
  auto& trig = t.AddComponent<BoxCollider>();
  trig.isTrigger = true;
  // The zone fills y from 0 to 2, so the ray from y = 5 would meet it after 3 m; a distance of 5
  // shows that it went on to the ground.
  trig.size = glm::vec3(2.0F);
  t.SetActive(true);
  Steps(1);
  auto hit = world.Raycast({0, 5, 0}, {0, -1, 0}, 20.0F);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 5.0F, 1e-3F);
  EXPECT_EQ(hit->object->name(), "Ground");
  auto withTriggers = world.Raycast({0, 5, 0}, {0, -1, 0}, 20.0F, layers::kAll);
  ASSERT_TRUE(withTriggers.has_value());
  EXPECT_EQ(withTriggers->object->name(), "Zone");
  // A direction that is not a number must give no hit.
  EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, std::nanf(""), 0}, 20.0F).has_value());
}

TEST_F(Collisions, DragAsSetSlowsABody) {
  GameObject& a = Box("A", {0, 0, 0}, glm::vec3(1.0F), 10.0F, false);
  GameObject& b = Box("B", {0, 0, 10}, glm::vec3(1.0F), 10.0F, false);
  a.GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
  b.GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
  b.GetComponent<Rigidbody>()->SetDrag(1.05F);
  Steps(50);
  EXPECT_NEAR(a.GetComponent<Rigidbody>()->velocity().x, 10.0F, 1e-3F);
  // Drag takes 1.05 × 0.02 = 0.021 of the speed in each step, so 50 steps leave 10 × 0.979^50,
  // about 3.46 m/s. Body A, with no drag set, is the control.
  EXPECT_NEAR(b.GetComponent<Rigidbody>()->velocity().x, 10.0F * std::pow(1.0F - 0.021F, 50.0F),
              0.05F);
}

TEST_F(Collisions, BadValuesNeverReachTheSimulation) {
  GameObject& a = Box("A", {0, 0, 0}, glm::vec3(1.0F), 10.0F, false);
  auto& rb = *a.GetComponent<Rigidbody>();
  // A good velocity comes first, so the check below can tell that the bad velocity and the
  // infinite force were dropped and did not reset it.
  rb.SetVelocity({1, 0, 0});
  rb.SetVelocity({std::nanf(""), 0, 0});
  rb.AddForce({INFINITY, 0, 0});
  rb.SetMass(std::nanf(""));
  rb.SetDrag(-5.0F);
  Steps(10);
  EXPECT_NEAR(rb.velocity().x, 1.0F, 1e-4F);
  EXPECT_EQ(rb.mass(), 10.0F);
  EXPECT_EQ(rb.drag(), 0.0F);
  EXPECT_TRUE(std::isfinite(a.WorldPosition().x));
  // Written straight into the transform, this value passes none of the Rigidbody setters tried
  // above, yet the body must stay finite.
  a.local().position = {std::nanf(""), 0, 0};
  Steps(2);
  EXPECT_TRUE(std::isfinite(rb.worldCenterOfMass().x));
}

TEST_F(Collisions, KinematicBodyFollowsItsObjectAndPushes) {
  Ground();
  GameObject& pusher = Inactive("Pusher", {-3, 1, 0});
  auto& prb = pusher.AddComponent<Rigidbody>();
  prb.SetKinematic(true);
  pusher.AddComponent<BoxCollider>().size = {1, 2, 2};
  pusher.SetActive(true);
  GameObject& crate = Box("Crate", {0, 0.5F, 0}, glm::vec3(1.0F), 20.0F);
  Steps(20);
  for (int i = 0; i < 100; ++i) {
    // 100 moves of 5 cm carry the pusher from x = -3 to 2. Its front face ends at 2.5, which would
    // put the centre of a 1 m crate pushed squarely ahead of it near 3.
    pusher.local().position.x += 0.05F;
    Steps(1);
  }
  EXPECT_NEAR(prb.worldCenterOfMass().x, 2.0F, 1e-3F);
  EXPECT_GT(crate.WorldPosition().x, 2.4F);
}

TEST_F(Collisions, CentreOfMassIsWhereGravityPulls) {
  Ground();
  GameObject& bar = Inactive("Bar", {0, 1.26F, 0});
  auto& rb = bar.AddComponent<Rigidbody>();
  rb.SetMass(100.0F);
  // The post supports the bar only within 0.1 m of its middle, so a mass centre 1.8 m out must tip
  // it; centred on its shape, the bar could balance.
  rb.SetCenterOfMass({1.8F, 0, 0});
  bar.AddComponent<BoxCollider>().size = {4, 0.5F, 0.5F};
  bar.SetActive(true);
  GameObject& post = Inactive("Post", {0, 0.5F, 0});
  post.AddComponent<BoxCollider>().size = {0.2F, 1, 2};
  post.SetActive(true);
  Steps(100);
  // Resting on a post under its middle, the bar tips toward its heavy end.
  const glm::vec3 heavyEnd = bar.WorldPosition() + bar.WorldRotation() * glm::vec3(2, 0, 0);
  EXPECT_LT(heavyEnd.y, 0.6F);
}

TEST_F(Collisions, ConfigurableJointHoldsItsYawLimitAndTakesANewOne) {
  GameObject& tractor = Box("Tractor", {0, 0, 0}, {2, 1, 4}, 1000.0F, false);
  GameObject& trailer = Inactive("Trailer", {0, 0, -5});
  auto& trb = trailer.AddComponent<Rigidbody>();
  trb.SetMass(1000.0F);
  trb.SetUseGravity(false);
  trailer.AddComponent<BoxCollider>().size = {2, 1, 6};
  auto& joint = trailer.AddComponent<ConfigurableJoint>();
  joint.connectedBody = &tractor;
  // The anchor is in the trailer's own space: -5 + 3 puts the pin at z = -2, on the tractor's rear
  // face.
  joint.anchor = {0, 0, 3};
  joint.SetAngularYLimit(30.0F);
  trailer.SetActive(true);
  tractor.GetComponent<Rigidbody>()->SetKinematic(true);
  Steps(2);
  ASSERT_TRUE(joint.connected());
  for (int i = 0; i < 100; ++i) {
    // Unhindered, 2 rad/s for 2 s would turn the trailer by about 229 degrees, so staying near 30
    // is the work of the limit.
    trb.SetAngularVelocity({0, 2.0F, 0});
    Steps(1);
  }
  EXPECT_GT(std::abs(joint.yawAngle()), 25.0F);
  EXPECT_LT(std::abs(joint.yawAngle()), 32.0F);
  const glm::vec3 pin = trailer.WorldPosition() + trailer.WorldRotation() * glm::vec3(0, 0, 3);
  EXPECT_LT(glm::length(pin - glm::vec3(0, 0, -2)), 0.05F);
  // The trailer already stands near 30 degrees, outside the new limit, so the live joint has to
  // bring it back while the drive still pushes outwards.
  joint.SetAngularYLimit(10.0F);
  for (int i = 0; i < 100; ++i) {
    trb.SetAngularVelocity({0, 2.0F, 0});
    Steps(1);
  }
  EXPECT_LT(std::abs(joint.yawAngle()), 12.0F);
}

TEST_F(Collisions, HingeTurnsAboutItsAxisOnly) {
  GameObject& frame = Box("Frame", {0, 0, 0}, glm::vec3(1.0F), 10.0F, false);
  frame.GetComponent<Rigidbody>()->SetKinematic(true);
  GameObject& door = Inactive("Door", {1.5F, 0, 0});
  door.AddComponent<Rigidbody>().SetMass(10.0F);
  door.AddComponent<BoxCollider>().size = {2, 2, 0.1F};
  auto& hinge = door.AddComponent<HingeJoint>();
  hinge.connectedBody = &frame;
  // The pin lies at x = 1.5 - 1 = 0.5, on the frame's face and at the door's edge.
  hinge.anchor = {-1, 0, 0};
  hinge.axis = {0, 1, 0};
  door.SetActive(true);
  Steps(2);
  ASSERT_TRUE(hinge.connected());
  Steps(100);  // gravity pulls straight down the axis: the door hangs, it does not swing
  EXPECT_NEAR(door.WorldPosition().y, 0.0F, 0.05F);
  // A free spin would reach about 23 degrees in 0.4 s. The door's centre is 1 m from the pin and
  // gets no velocity here, so the hinge spends much of the spin on moving it; hence the low
  // threshold.
  door.GetComponent<Rigidbody>()->SetAngularVelocity({0, 1, 0});
  Steps(20);
  EXPECT_GT(std::abs(hinge.angle()), 5.0F);
}

}  // namespace
}  // namespace bv::test

namespace bv::test {
namespace {

TEST_F(Collisions, CargoWhoseBodyIsRemovedRidesWithTheTruck) {
  Ground();
  GameObject& truck = Inactive("Truck", {0, 0.5F, 0});
  truck.AddComponent<Rigidbody>().SetMass(5000.0F);
  truck.AddComponent<BoxCollider>().size = {2.5F, 1, 8};
  GameObject& cargo = truck.AddChild("Crate");
  cargo.local().position = {0, 1.0F, 0};
  // With a Rigidbody of its own the child is simulated apart from the truck, although it is a
  // child in the object tree.
  auto& crateBody = cargo.AddComponent<Rigidbody>();
  crateBody.SetMass(200.0F);
  cargo.AddComponent<BoxCollider>().size = glm::vec3(1.0F);
  truck.SetActive(true);
  auto& truckBody = *truck.GetComponent<Rigidbody>();
  Steps(50);
  // A body of its own: the crate is not part of the truck's shape.
  EXPECT_EQ(truckBody.colliders().size(), 1U);
  truckBody.SetVelocity({0, 0, 8});
  Steps(25);
  // The truck moved on; the loose crate was not dragged along by its parent object.
  EXPECT_GT(truck.WorldPosition().z, 2.0F);
  EXPECT_LT(cargo.WorldPosition().z, truck.WorldPosition().z - 0.5F);

  engine.DestroyImmediate(cargo);
  GameObject& fixed = truck.AddChild("FixedCrate");
  fixed.local().position = {0, 1.0F, 0};
  fixed.AddComponent<Rigidbody>();
  fixed.AddComponent<BoxCollider>().size = glm::vec3(1.0F);
  Steps(2);
  // Only the body goes; the object and its collider remain, and the collider must pass to the
  // nearest body above it, the truck's.
  engine.Destroy(*fixed.GetComponent<Rigidbody>());
  Steps(3);
  EXPECT_EQ(truckBody.colliders().size(), 2U) << "the crate's collider joined the truck";
  // Taken after the handover, so any settling while the crate still had its own body does not
  // count as slipping.
  const glm::vec3 seat = fixed.local().position;
  const float before = truck.WorldPosition().z;
  truckBody.SetVelocity({0, 0, 8});
  Steps(25);
  EXPECT_GT(truck.WorldPosition().z, before + 2.0F);
  EXPECT_LT(glm::length(fixed.local().position - seat), 1e-4F);
}

}  // namespace
}  // namespace bv::test

namespace bv::test {
namespace {

TEST_F(Collisions, BodyBornKinematicFallsOnceMadeDynamic) {
  GameObject& o = Inactive("Parked", {0, 5, 0});
  auto& rb = o.AddComponent<Rigidbody>();
  rb.SetMass(100.0F);
  // Set before activation, so the body first enters the world as kinematic and must still get its
  // mass and gravity when it is switched later.
  rb.SetKinematic(true);
  o.AddComponent<BoxCollider>();
  o.SetActive(true);
  Steps(20);
  EXPECT_FLOAT_EQ(o.WorldPosition().y, 5.0F);
  rb.SetKinematic(false);
  Steps(20);
  EXPECT_LT(o.WorldPosition().y, 4.5F);  // 0.4 s of free fall is 0.78 m
  // The body is falling at nearly 4 m/s here; none of that speed may carry it on once it is
  // kinematic.
  rb.SetKinematic(true);
  const float y = o.WorldPosition().y;
  Steps(20);
  EXPECT_FLOAT_EQ(o.WorldPosition().y, y);
}

}  // namespace
}  // namespace bv::test
