#include <bit>
#include <cstdint>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/car_path.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenarios/physics_test_scene.h"

namespace bv::test {
namespace {

// FNV-1a over the exact bits of what the simulation holds.
class StateHash {
 public:
  void Add(float v) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
  void Add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash_ = (hash_ ^ ((v >> (8 * i)) & 0xFFU)) * 0x100000001B3ULL;
    }
  }
  void Add(const glm::vec3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const glm::quat& q) {
    Add(q.w);
    Add(q.x);
    Add(q.y);
    Add(q.z);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ULL;
};

struct RunEnd {
  std::uint64_t hash = 0;
  glm::vec3 truckStart{0.0F};
  glm::vec3 truckEnd{0.0F};
  std::size_t bodies = 0;
};

/// Drives the test scene, traffic included, through a fixed script and hashes the simulated
/// state it ends in: every body's pose and velocities, the truck's drivetrain, the clocks.
/// What is drawn (cameras, interpolated poses) is left out.
RunEnd ScriptedRun() {
  VirtualClock clock;
  Engine engine{clock};
  RegisterPhysicsTestScene(engine);
  engine.LoadSceneNow(physics_test_scene::kSceneName);
  auto* registry = engine.GetService<VehicleRegistry>();
  CarController* car = registry->activePlayerVehicle();
  RunEnd end;
  end.truckStart = car->gameObject().WorldPosition();
  car->StartEngine();
  car->SetSemiAutomaticGear(true);
  for (int i = 0; i < 600; ++i) {
    registry->SetScriptedInput(DrivingInput{1.0F, 0.0F, i > 300 ? 0.6F : 0.0F, false});
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
  end.truckEnd = car->gameObject().WorldPosition();
  StateHash hash;
  engine.VisitLiveComponents([&](Component& c) {
    if (auto* body = dynamic_cast<Rigidbody*>(&c)) {
      // The pose as the physics world holds it, not as an object may be drawn.
      hash.Add(body->worldCenterOfMass());
      if (const btRigidBody* bullet = body->bullet()) {
        const btQuaternion q = bullet->getWorldTransform().getRotation();
        hash.Add(glm::quat(q.w(), q.x(), q.y(), q.z()));
      }
      hash.Add(body->velocity());
      hash.Add(body->angularVelocity());
      ++end.bodies;
    }
    return true;
  });
  hash.Add(car->speed());
  hash.Add(car->engineRpm());
  hash.Add(static_cast<std::uint64_t>(car->currentGear()));
  hash.Add(engine.time().frame);
  hash.Add(std::bit_cast<std::uint64_t>(engine.time().gameTime));
  end.hash = hash.value();
  return end;
}

TEST(Determinism, TheSameScriptEndsInTheSamePlace) {
  const RunEnd a = ScriptedRun();
  const RunEnd b = ScriptedRun();
  EXPECT_EQ(a.hash, b.hash);
  EXPECT_EQ(a.truckEnd.x, b.truckEnd.x);
  EXPECT_EQ(a.truckEnd.y, b.truckEnd.y);
  EXPECT_EQ(a.truckEnd.z, b.truckEnd.z);
}

// Guards against an accidental change of the simulation: a change to physics, the vehicle or
// the traffic that moves anything by one bit shows here. When the change is meant, run the
// test and take the new value from its message.
TEST(Determinism, TheScriptedDriveEndsInTheRecordedState) {
  const RunEnd end = ScriptedRun();
  EXPECT_GT(glm::length(end.truckEnd - end.truckStart), 50.0F) << "the truck drove";
  EXPECT_GT(end.bodies, 2U) << "truck, trailer and traffic are in the hash";
  EXPECT_EQ(end.hash, 0x73E1E7B820AD45FDULL) << std::hex << "state hash 0x" << end.hash;
}

}  // namespace
}  // namespace bv::test
