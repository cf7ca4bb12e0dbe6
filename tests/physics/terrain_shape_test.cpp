#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "physics_fixture.h"

namespace bv::test {
namespace {

// The land's shape skips the triangle walk under a part whose box clears the heights of the
// cells beneath it. A truck-like body (a low chassis, a cab and a load well above it) driven
// over bumpy land must then move exactly as it does on Bullet's own height field of the same
// samples: a triangle skipped that a contact needed shows as a different pose.
using TerrainShape = PhysicsFixture;

constexpr int kColumns = 33;
constexpr int kRows = 33;
constexpr float kCell = 2.0F;

float Bump(int c, int r) {
  // Steep enough that a neighbouring cell can rise into a part's box.
  const float x = static_cast<float>(c);
  const float z = static_cast<float>(r);
  return 1.4F * std::sin(x * 0.9F) * std::cos(z * 0.7F) + ((c + r) % 5 == 0 ? 0.8F : 0.0F);
}

struct Drive {
  const char* name;
  btVector3 start;
  btVector3 velocity;
  btVector3 spin;
};

struct Trace {
  std::vector<btTransform> poses;
  int contacts = 0;
};

// Drives the body over `land` (centred between its lowest and highest sample) in a world of
// its own.
Trace DriveOver(btCollisionShape& land, float landCentre, const Drive& drive) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81F, 0));
  btCollisionObject ground;
  ground.setCollisionShape(&land);
  ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, landCentre, 0)));
  world.addCollisionObject(&ground);

  btBoxShape chassis(btVector3(1.0F, 0.3F, 2.5F));
  btBoxShape cab(btVector3(1.0F, 0.7F, 0.7F));
  btBoxShape load(btVector3(0.9F, 0.8F, 1.4F));
  btSphereShape beacon(0.2F);
  btCompoundShape body;
  body.addChildShape(btTransform::getIdentity(), &chassis);
  body.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.2F, 1.8F)), &cab);
  body.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.3F, -1.0F)), &load);
  body.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 2.3F, 1.8F)), &beacon);
  btVector3 inertia;
  body.calculateLocalInertia(1200.0F, inertia);
  btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), drive.start));
  btRigidBody truck(btRigidBody::btRigidBodyConstructionInfo(1200.0F, &motion, &body, inertia));
  truck.setActivationState(DISABLE_DEACTIVATION);
  truck.setLinearVelocity(drive.velocity);
  truck.setAngularVelocity(drive.spin);
  world.addRigidBody(&truck);

  Trace run;
  for (int step = 0; step < 240; ++step) {
    world.stepSimulation(0.02F, 0);
    run.poses.push_back(truck.getWorldTransform());
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      run.contacts += dispatcher.getManifoldByIndexInternal(m)->getNumContacts();
    }
  }
  world.removeRigidBody(&truck);
  world.removeCollisionObject(&ground);
  return run;
}

TEST_F(TerrainShape, BodyMovesOverTheLandExactlyAsOnAPlainHeightField) {
  GameObject& o = Inactive("Land");
  auto& field = o.AddComponent<TerrainCollider>();
  field.columns = kColumns;
  field.rows = kRows;
  field.cellSize = kCell;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      field.heights.push_back(Bump(c, r));
    }
  }
  std::unique_ptr<btCollisionShape> ours = field.CreateShape();
  ASSERT_NE(ours, nullptr);
  std::vector<float> samples = field.heights;
  const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
  btHeightfieldTerrainShape plain(kColumns, kRows, samples.data(), *lo, *hi, 1, false);
  plain.setLocalScaling(btVector3(kCell, 1.0F, kCell));
  const float centre = field.ShapeOffset().y;

  // The field spans -32..32 m with grid lines every 2 m.
  const Drive drives[] = {
      {"across cells", {-20.3F, 3.5F, -5.1F}, {8, 0, 1}, {0, 0, 0}},
      {"along a grid line", {-20.0F, 3.5F, 0.0F}, {9, 0, 0}, {0, 0, 0}},
      {"diagonal over grid corners", {-18.0F, 3.5F, -18.0F}, {6, 0, 6}, {0, 0.5F, 0}},
      {"off the field's corner", {26.0F, 3.5F, 26.0F}, {4, 0, 4}, {0, 0, 0}},
      {"tumbling", {0.0F, 5.0F, 0.0F}, {3, 2, -6}, {2, 1, 3}},
      {"dropped from high above", {3.0F, 14.0F, -7.0F}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Drive& drive : drives) {
    SCOPED_TRACE(drive.name);
    const Trace expected = DriveOver(plain, centre, drive);
    const Trace actual = DriveOver(*ours, centre, drive);
    ASSERT_GT(expected.contacts, 0) << "the body never met the land";
    EXPECT_EQ(actual.contacts, expected.contacts);
    for (std::size_t step = 0; step < expected.poses.size(); ++step) {
      const btTransform& a = actual.poses[step];
      const btTransform& e = expected.poses[step];
      ASSERT_TRUE(a == e) << "step " << step << ": at (" << a.getOrigin().x() << ", "
                          << a.getOrigin().y() << ", " << a.getOrigin().z() << "), expected ("
                          << e.getOrigin().x() << ", " << e.getOrigin().y() << ", "
                          << e.getOrigin().z() << ")";
    }
  }
}

}  // namespace
}  // namespace bv::test
