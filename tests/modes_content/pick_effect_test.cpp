#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "assets/checkpoint_sparkle.h"
#include "core/game_config.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "scenes/training_env.h"

namespace bv::test {
namespace {

// The pick effect as the level progress makes it: at a marker, turned like the marker.
TEST(CheckpointPickEffect, BurstsInTheMarkersPlaneAndRemovesItself) {
  VirtualClock clock;
  Engine engine{clock};
  auto config = std::make_shared<GameConfig>();
  config->SetContentDir(std::string(BRIMVALE_SOURCE_DIR) + "/content");
  engine.SetService(config);
  RegisterTrainingEnvResources(engine);
  ASSERT_TRUE(engine.HasResource(training_env::kPickEffect));
  engine.RegisterScene("Empty", [](Scene&) {});
  ASSERT_TRUE(engine.LoadSceneNow("Empty"));
  // A marker laid flat for the top-down camera.
  const glm::quat flat = QuatFromEulerDegrees({90.0F, 0.0F, 0.0F});
  GameObject* effect =
      engine.Instantiate(training_env::kPickEffect, nullptr, {3.0F, 8.0F, 5.0F}, flat);
  ASSERT_NE(effect, nullptr);
  const std::uint64_t id = effect->id();
  auto step = [&](double seconds) {
    for (double t = 0.0; t < seconds; t += 1.0 / 60.0) {
      clock.Advance(1.0 / 60.0);
      engine.RunFrame();
    }
  };
  step(0.5);
  ASSERT_NE(engine.ObjectById(id), nullptr);
  ASSERT_GT(effect->ChildCount(), 2U);
  // Sparks fly out in the marker's plane: facing the top-down camera, level with the ground.
  for (std::size_t i = 1; i < effect->ChildCount(); ++i) {
    const glm::vec3 p = effect->Child(i)->WorldPosition();
    EXPECT_NEAR(p.y, 8.0F, 0.01F) << i;
    EXPECT_GT(glm::length(glm::vec2(p.x - 3.0F, p.z - 5.0F)), 0.5F) << i;
  }
  const float lifetime = effect->GetComponent<assets::CheckpointSparkle>()->lifetime;
  step(lifetime);
  EXPECT_EQ(engine.ObjectById(id), nullptr);
}

}  // namespace
}  // namespace bv::test
