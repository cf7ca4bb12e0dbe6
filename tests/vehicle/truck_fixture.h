/*
 * Loads a physics scene with a truck, lets it settle, and gives tests the means to press pedals
 * and advance time. SetUp fills the pointers that the helpers and tests use, so they are valid
 * only once it has run. Time moves only through Steps, which Until calls one step at a time.
 */
#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenarios/flat_ground.h"
#include "scenarios/physics_test_scene.h"

namespace bv::test {

/// The physics test scene with the loaded truck and trailer, stepped by physics steps.
class TruckFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    PhysicsTestSceneOptions options;
    options.trafficDensity = 0.0F;
    // Read once here, so a derived fixture must set withTrailer in its constructor.
    options.trailer = withTrailer;
    RegisterPhysicsTestScene(engine, options);
    ASSERT_TRUE(engine.LoadSceneNow(physics_test_scene::kSceneName));
    world = engine.GetService<PhysicsWorld>();
    registry = engine.GetService<VehicleRegistry>();
    truck = engine.FindPath(physics_test_scene::kTruck);
    ASSERT_NE(truck, nullptr);
    car = truck->GetComponent<CarController>();
    body = truck->GetComponent<Rigidbody>();
    // Without a trailer hitch stays null, and tests that use it need the trailer.
    if (GameObject* t = engine.FindPath(physics_test_scene::kTrailer)) {
      hitch = t->GetComponent<ConfigurableJoint>();
    }
    Steps(50);  // settle on the suspension
  }

  void Steps(int n) { scenarios::RunPhysicsSteps(clock, engine, *world, n); }
  // Replaces the whole input: Drive(1.0F) after a turn also centres the steering and releases both
  // brakes.
  void Drive(float throttle, float brake = 0.0F, float steer = 0.0F, bool handbrake = false) {
    registry->SetScriptedInput(DrivingInput{throttle, brake, steer, handbrake});
  }
  /// Steps until `done` holds or `seconds` of game time pass; returns the time taken.
  template <typename F>
  float Until(F done, float seconds) {
    int steps = 0;
    // The condition is tested before each step, so one that already holds returns 0; 20 s allows
    // 1000 steps.
    while (!done() && steps < static_cast<int>(seconds / 0.02F)) {
      Steps(1);
      ++steps;
    }
    return static_cast<float>(steps) * 0.02F;
  }
  static float Yaw(const GameObject& o) {
    const glm::vec3 f = o.Forward();
    // Degrees from +z towards +x: facing +z gives 0 and facing +x gives 90.
    return std::atan2(f.x, f.z) * 57.29578F;
  }

  bool withTrailer = true;
  // Must stay above engine, which is built from it; members are constructed in declaration order.
  VirtualClock clock;
  Engine engine{clock};
  PhysicsWorld* world = nullptr;
  VehicleRegistry* registry = nullptr;
  GameObject* truck = nullptr;
  CarController* car = nullptr;
  Rigidbody* body = nullptr;
  ConfigurableJoint* hitch = nullptr;
};

}  // namespace bv::test
