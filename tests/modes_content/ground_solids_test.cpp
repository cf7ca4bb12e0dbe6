// The ground's own solid pieces (the loading dock, the practice humps) are placed in code and
// the courses in the content: this keeps the two apart.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/game_config.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/collider.h"
#include "scenes/training_env.h"

namespace bv::test {
namespace {

const std::string kContent = std::string(BRIMVALE_SOURCE_DIR) + "/content";

// A solid's footprint on the ground: centre, half size along its own X and Z, and its axes.
struct Footprint {
  std::string name;
  glm::vec2 centre;
  glm::vec2 half;
  glm::vec2 axisX;
  glm::vec2 axisZ;

  bool Near(glm::vec2 p, float margin) const {
    const glm::vec2 d = p - centre;
    return std::fabs(glm::dot(d, axisX)) <= half.x + margin &&
           std::fabs(glm::dot(d, axisZ)) <= half.y + margin;
  }
};

// The truck's half width and the room it takes about its middle lengthwise (metres).
constexpr float kHalfWidth = 1.3F;
constexpr float kHalfLength = 4.0F;

TEST(TrainingGroundSolids, NoCourseRunsIntoTheDockOrTheHumps) {
  VirtualClock clock;
  Engine engine{clock};
  auto config = std::make_shared<GameConfig>();
  config->SetContentDir(kContent);
  engine.SetService(config);
  const CheckpointLevels* levels = CheckpointLevelsOf(engine);
  ASSERT_NE(levels, nullptr);
  engine.RegisterScene("Ground", [levels](Scene& scene) {
    BuildTrainingEnv(scene.CreateRoot(training_env::kResource), *levels, false);
  });
  ASSERT_TRUE(engine.LoadSceneNow("Ground"));
  GameObject* buildings =
      engine.FindPath(std::string(training_env::kResource) + "/" + training_env::kBuildings);
  ASSERT_NE(buildings, nullptr);
  std::vector<BoxCollider*> boxes;
  buildings->GetComponentsInChildren<BoxCollider>(boxes, true);
  ASSERT_GE(boxes.size(), 3U);
  std::vector<Footprint> solids;
  for (const BoxCollider* box : boxes) {
    const GameObject& o = box->gameObject();
    const glm::quat r = o.WorldRotation();
    const glm::vec3 x = r * glm::vec3(1, 0, 0);
    const glm::vec3 z = r * glm::vec3(0, 0, 1);
    const glm::vec3 c = o.WorldPosition() + r * box->center;
    // Tilted slopes: their footprint is their length laid flat, a little long is fine.
    solids.push_back({o.Path(),
                      {c.x, c.z},
                      {box->size.x * 0.5F, box->size.z * 0.5F},
                      glm::normalize(glm::vec2(x.x, x.z)),
                      glm::normalize(glm::vec2(z.x, z.z))});
  }

  for (const char* mode : {"trainingmode", "advtrainingmode", "parkingmode"}) {
    const auto& list = *levels->ForMode(mode);
    for (std::size_t i = 0; i < list.size(); ++i) {
      SCOPED_TRACE(std::string(mode) + " level " + std::to_string(i + 1));
      const CheckpointLevel& level = list[i];
      std::vector<glm::vec2> stops{level.start.position};
      if (level.pickup) {
        stops.push_back(level.pickup->pose.position);
      }
      for (const CheckpointGate& g : level.checkpoints) {
        stops.push_back(g.box.pose.position);
      }
      stops.push_back(level.final.box.pose.position);
      for (std::size_t s = 0; s + 1 < stops.size(); ++s) {
        const glm::vec2 a = stops[s];
        const glm::vec2 b = stops[s + 1];
        const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 0.5F));
        for (int k = 0; k <= steps; ++k) {
          const glm::vec2 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
          for (const Footprint& f : solids) {
            ASSERT_FALSE(f.Near(p, kHalfLength)) << f.name << " on the way to stop " << s + 1;
          }
        }
      }
      for (const Footprint& f : solids) {
        EXPECT_FALSE(f.Near(level.final.bayCentre, kHalfWidth + level.final.baySize.y * 0.5F))
            << f.name << " by the bay";
      }
    }
  }
}

}  // namespace
}  // namespace bv::test
