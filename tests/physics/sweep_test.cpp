#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace bv::test {
namespace {

// A swept box (traffic looking ahead) reports the nearest body in its way, whatever order
// the bodies were made in, also when a body's bounds reach the start of the sweep but its
// shape lies far down the way.
using Sweeps = PhysicsFixture;

struct Part {
  glm::vec3 centre;  // world, metres
  glm::vec3 size;
};

struct Case {
  const char* name;
  std::vector<std::vector<Part>> bodies;  // each body: its box parts
  std::optional<float> expected;          // distance to the hit, metres
};

constexpr float kLookDepth = 0.4F;  // half depth of the swept box along the way

TEST_F(Sweeps, SweptBoxReportsTheNearestBodyInItsWay) {
  const Part small10{{10, 0, 0}, glm::vec3(1.0F)};
  const Part small16{{16, 0, 0}, glm::vec3(1.0F)};
  const Part small22{{22, 0, 0}, glm::vec3(1.0F)};
  // A long body: a plank beside the way from x = 1 to 21 and a wall across it at its end.
  const std::vector<Part> hook{{{11, 0, 2.5F}, {20, 1, 0.5F}}, {{21, 0, 1}, {0.5F, 1, 3}}};
  const Case cases[] = {
      {"queue made front to back", {{small10}, {small16}, {small22}}, 10.0F - 0.5F - kLookDepth},
      {"queue made back to front", {{small22}, {small16}, {small10}}, 10.0F - 0.5F - kLookDepth},
      {"long body, nearer box in it",
       {hook, {{{12, 0, 0}, glm::vec3(1.0F)}}},
       12.0F - 0.5F - kLookDepth},
      {"nearer box, then long body",
       {{{{12, 0, 0}, glm::vec3(1.0F)}}, hook},
       12.0F - 0.5F - kLookDepth},
      {"long body alone", {hook}, 21.0F - 0.25F - kLookDepth},
      // The way's centre line misses these; the box's width and height do not.
      {"box beside the way", {{{{10, 0, 1.2F}, glm::vec3(1.0F)}}}, 10.0F - 0.5F - kLookDepth},
      {"box above the way, then one in it",
       {{{{8, 0.75F, 0}, glm::vec3(0.5F)}}, {small16}},
       8.0F - 0.25F - kLookDepth},
      {"nothing within reach", {{{{40, 0, 0}, glm::vec3(1.0F)}}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GameObject*> made;
    for (const std::vector<Part>& parts : c.bodies) {
      GameObject& body = Inactive("Body" + std::to_string(made.size()));
      auto& rb = body.AddComponent<Rigidbody>();
      rb.SetMass(500.0F);
      rb.SetUseGravity(false);
      for (const Part& p : parts) {
        GameObject& part = body.AddChild("Part");
        part.local().position = p.centre;
        part.AddComponent<BoxCollider>().size = p.size;
      }
      body.SetActive(true);
      made.push_back(&body);
    }
    Steps(1);
    const auto hit = world.SweepBox({0, 0, 0}, {0.9F, 0.6F, kLookDepth}, 1.5707963F, {1, 0, 0},
                                    30.0F, layers::kDynamic | layers::kVehicle);
    ASSERT_EQ(hit.has_value(), c.expected.has_value());
    if (hit) {
      EXPECT_NEAR(hit->distance, *c.expected, 0.1F);
    }
    for (GameObject* o : made) {
      engine.DestroyImmediate(*o);
    }
  }
}

}  // namespace
}  // namespace bv::test
