#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/traffic/car_path.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_registry.h"
#include "scenarios/physics_test_scene.h"

namespace bv::test {
namespace {

/// Drives the test scene, traffic included, through a fixed script and sums where
/// everything ends up.
glm::vec3 ScriptedRun() {
  VirtualClock clock;
  Engine engine{clock};
  RegisterPhysicsTestScene(engine);
  engine.LoadSceneNow(physics_test_scene::kSceneName);
  auto* registry = engine.GetService<VehicleRegistry>();
  CarController* car = registry->activePlayerVehicle();
  car->StartEngine();
  car->SetSemiAutomaticGear(true);
  for (int i = 0; i < 600; ++i) {
    registry->SetScriptedInput(DrivingInput{1.0F, 0.0F, i > 300 ? 0.6F : 0.0F, false});
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
  glm::vec3 sum = car->gameObject().WorldPosition();
  for (GameObject* v :
       engine.FindPath(physics_test_scene::kTrafficLoop)->GetComponent<CarPath>()->spawned()) {
    sum += v->WorldPosition();
  }
  return sum;
}

TEST(Determinism, TheSameScriptEndsInTheSamePlace) {
  const glm::vec3 a = ScriptedRun();
  const glm::vec3 b = ScriptedRun();
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

}  // namespace
}  // namespace bv::test
