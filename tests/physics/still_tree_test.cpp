#include <cmath>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace bv::test {
namespace {

// A level adds hundreds of static pieces at once; the broadphase tree that holds them is
// rebuilt when it has grown, and everything in it must still be found afterwards.
constexpr int kSide = 18;  // pieces per side of a level's square

class StillTree : public PhysicsFixture {
 protected:
  std::vector<GameObject*> BuildLevel(const std::string& prefix, float x0) {
    std::vector<GameObject*> pieces;
    for (int i = 0; i < kSide * kSide; ++i) {
      const int column = i % kSide;
      const int row = i / kSide;
      GameObject& o = Inactive(prefix + std::to_string(i), {x0 + static_cast<float>(column) * 3.0F,
                                                            0.0F, static_cast<float>(row) * 3.0F});
      o.AddComponent<BoxCollider>().size = {2.0F, 1.0F, 2.0F};
      o.SetActive(true);
      pieces.push_back(&o);
    }
    return pieces;
  }

  int StillTreeDepth() {
    auto& broadphase = static_cast<btDbvtBroadphase&>(*world.bullet().getBroadphase());
    return btDbvt::maxdepth(broadphase.m_sets[1].m_root);
  }
};

TEST_F(StillTree, EveryPieceOfEachLevelIsFoundAfterTheTreeIsRebuilt) {
  struct Level {
    const char* prefix;
    float x0;
  };
  std::vector<GameObject*> previous;
  for (const Level& level : {Level{"First", 0.0F}, Level{"Second", 200.0F}}) {
    SCOPED_TRACE(level.prefix);
    for (GameObject* o : previous) {
      o->SetActive(false);  // the level before is unloaded
    }
    const std::vector<GameObject*> pieces = BuildLevel(level.prefix, level.x0);
    Steps(4);  // the pieces settle into the still tree
    // A balanced tree of 324 leaves is 10 deep; one built piece by piece is far deeper.
    EXPECT_LE(StillTreeDepth(), 14);
    for (const GameObject* o : pieces) {
      const glm::vec3 p = o->WorldPosition();
      const auto hit = world.Raycast(p + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0F);
      ASSERT_TRUE(hit.has_value()) << o->name();
      EXPECT_EQ(hit->object, o);
    }
    for (const GameObject* o : previous) {
      const glm::vec3 p = o->WorldPosition();
      const auto hit = world.Raycast(p + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0F);
      EXPECT_TRUE(!hit.has_value() || hit->object != o) << o->name() << " was unloaded";
    }
    // A body dropped on the last piece lands on it.
    const glm::vec3 top = pieces.back()->WorldPosition() + glm::vec3(0, 2, 0);
    GameObject& crate = Box(std::string(level.prefix) + "Crate", top, glm::vec3(0.5F), 10.0F);
    Steps(60);
    EXPECT_NEAR(crate.WorldPosition().y, 0.75F, 0.05F);
    previous = pieces;
  }
}

}  // namespace
}  // namespace bv::test
