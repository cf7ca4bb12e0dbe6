/*
 * Loads the physics test scene, runs its traffic loop for 1500 frames on a virtual clock, then
 * checks each spawned vehicle's height, its distance from its lane point and, for trailers, the
 * distance to the towing vehicle's hitch.
 */
#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/traffic/car_path.h"
#include "platform/traffic/traffic_components.h"
#include "scenarios/physics_test_scene.h"

namespace bv::test {
namespace {

TEST(TrafficLoop, SceneTrafficDrivesRoundWithItsTrailers) {
  VirtualClock clock;
  Engine engine{clock};
  RegisterPhysicsTestScene(engine);
  ASSERT_TRUE(engine.LoadSceneNow(physics_test_scene::kSceneName));
  auto* world = engine.GetService<PhysicsWorld>();
  auto* path = engine.FindPath(physics_test_scene::kTrafficLoop)->GetComponent<CarPath>();
  for (int i = 0; i < 1500; ++i) {  // 25 s at 60 frames per second
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
  const auto vehicles = path->spawned();
  // 960 m at 0.02 gives 19.2, so the bound of 20 counts on the trailers, which are entries of
  // their own in this list.
  ASSERT_GE(vehicles.size(), 20U);  // 2 × 480 m of lane at 0.02 per metre, with trailers
  int trailers = 0;
  for (GameObject* v : vehicles) {
    const glm::vec3 p = v->WorldPosition();
    EXPECT_NEAR(p.y, 0.0F, 0.3F) << v->name();
    if (auto* follower = v->GetComponent<PathFollower>()) {
      EXPECT_LT(glm::length(follower->lane->PointAt(follower->position) - p), 2.5F) << v->name();
    }
    if (auto* towed = v->GetComponent<TrailerParent>()) {
      ++trailers;
      GameObject* parent = towed->parent.get();
      ASSERT_NE(parent, nullptr);
      const glm::vec3 hitch = parent->GetComponent<TrailerHitch>()->WorldHitchPoint();
      // Taken from the trailer's own origin, so one left behind or run up against its vehicle
      // falls outside the metre.
      EXPECT_NEAR(glm::length(hitch - p), towed->length, 1.0F) << v->name();
    }
  }
  // With no trailer spawned, the hitch check above would be skipped without failing.
  EXPECT_GT(trailers, 0);
  EXPECT_EQ(world->stats().resets, 0);
}

}  // namespace
}  // namespace bv::test
