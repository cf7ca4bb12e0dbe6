#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace bv::test {
namespace {

// A static piece two levels under a root (a road piece under its stretch under the level):
// the physics world takes its world pose again only when something in that chain moved.
class NestedStatic : public PhysicsFixture {
 protected:
  NestedStatic()
      : holder(Inactive("Holder")), arm(holder.AddChild("Arm")), piece(arm.AddChild("Piece")) {
    piece.local().position = {5.0F, 0.0F, 0.0F};
    piece.AddComponent<BoxCollider>().size = {1.0F, 1.0F, 1.0F};
    holder.SetActive(true);
    Steps(2);
  }

 public:  // the moves of the table below reach these
  GameObject& Root(const std::string& name) { return engine.CreateObject(name); }

  GameObject* HitBelow(glm::vec3 at) {
    const auto hit = world.Raycast(at + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0F);
    return hit ? hit->object : nullptr;
  }

  GameObject& holder;
  GameObject& arm;
  GameObject& piece;
};

TEST_F(NestedStatic, StandsUntilItsChainMovesAndThenFollowsIt) {
  struct Case {
    const char* name;
    std::function<void(NestedStatic&)> move;
    glm::vec3 expected;  // the piece's world position after the move
  };
  const Case cases[] = {
      {"root moved", [](NestedStatic& t) { t.holder.local().position.z = 3.0F; }, {5, 0, 3}},
      {"middle turned",
       [](NestedStatic& t) {
         t.arm.local().rotation = QuatFromEulerDegrees({0, 90, 0});
       },
       {0, 0, -5}},
      {"middle placed in the world",
       [](NestedStatic& t) {
         t.arm.SetWorldPosition({0, 0, 7});
       },
       {5, 0, 7}},
      {"middle moved under another root",
       [](NestedStatic& t) {
         GameObject& other = t.Root("Other");
         other.local().position = {0, 0, -4};
         t.arm.SetParent(&other);
       },
       {5, 0, -4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NestedStatic& t = *this;
    // Reading the poses through writable access changes nothing and costs no new pose.
    const float untouched = holder.local().position.x + arm.local().position.x;
    EXPECT_EQ(untouched, 0.0F);
    Steps(1);
    EXPECT_EQ(world.stats().nestedStaticPoses, 0);
    const glm::vec3 before = piece.WorldPosition();
    ASSERT_EQ(HitBelow(before), &piece);

    c.move(t);
    Steps(1);
    EXPECT_EQ(world.stats().nestedStaticPoses, 1);
    EXPECT_LT(glm::length(piece.WorldPosition() - c.expected), 1e-4F);
    EXPECT_EQ(HitBelow(c.expected), &piece);
    EXPECT_EQ(HitBelow(before), nullptr);
    Steps(1);
    EXPECT_EQ(world.stats().nestedStaticPoses, 0);

    // Back where it started for the next case.
    arm.SetParent(&holder);
    holder.local() = Transform{};
    arm.local() = Transform{};
    Steps(1);
    ASSERT_EQ(HitBelow({5, 0, 0}), &piece);
  }
}

}  // namespace
}  // namespace bv::test
