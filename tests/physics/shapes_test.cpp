/*
 * Checks how collider components become physics shapes: the height each comes to rest at, which
 * ones a rigid body takes on, what malformed data yields, and how rays and object moves see the
 * result. Each test builds its objects inactive through the shared fixture, sets their fields,
 * activates them and then runs steps before it measures. Resting and falling are read from world
 * positions, while raycasts show where geometry stands and which object owns it.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace bv::test {
namespace {

using Shapes = PhysicsFixture;

TEST_F(Shapes, EachShapeComesToRestOnTheGroundAtItsOwnHeight) {
  struct Case {
    std::string name;
    std::function<void(GameObject&)> add;
    // World height of the object's origin once at rest on ground whose top is y = 0, so a shape
    // centred on its object gives half its vertical extent.
    float restY;
  };
  const Case cases[] = {
      {"Box",
       [](GameObject& o) {
         o.AddComponent<BoxCollider>().size = {1, 0.6F, 1};
       },
       0.3F},
      {"Sphere", [](GameObject& o) { o.AddComponent<SphereCollider>().radius = 0.4F; }, 0.4F},
      {"Capsule",
       [](GameObject& o) {
         auto& c = o.AddComponent<CapsuleCollider>();
         c.radius = 0.3F;
         c.height = 1.6F;
         // On its side the capsule rests on its radius, so the expected height is 0.3 and the 1.6
         // length plays no part.
         c.direction = 0;  // lying along X
       },
       0.3F},
      {"Hull",
       [](GameObject& o) {
         auto& h = o.AddComponent<ConvexHullCollider>();
         for (float x : {-0.5F, 0.5F}) {
           for (float y : {-0.25F, 0.25F}) {
             for (float z : {-0.5F, 0.5F}) {
               h.points.emplace_back(x, y, z);
             }
           }
         }
       },
       0.25F},
      {"OffsetBox",
       [](GameObject& o) {
         auto& b = o.AddComponent<BoxCollider>();
         b.size = glm::vec3(1.0F);
         b.center = {0, 0.5F, 0};  // the object's origin is at the box's bottom
       },
       0.0F},
  };
  Ground();
  std::vector<GameObject*> objects;
  // The five objects land at x = -20, -15, -10, -5 and 0, far enough apart that none touches its
  // neighbour.
  float x = -20.0F;
  for (const Case& c : cases) {
    GameObject& o = Inactive(c.name, {x, 2.0F, 0});
    o.AddComponent<Rigidbody>().SetMass(10.0F);
    c.add(o);
    o.SetActive(true);
    objects.push_back(&o);
    x += 5.0F;
  }
  Steps(200);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    EXPECT_NEAR(objects[i]->WorldPosition().y, cases[i].restY, 0.05F) << cases[i].name;
  }
}

TEST_F(Shapes, DisabledColliderLeavesItsBodyAndConcaveShapesStayStatic) {
  Ground();
  GameObject& crate = Box("Crate", {0, 0.5F, 0}, glm::vec3(1.0F), 10.0F);
  Steps(20);
  EXPECT_NEAR(crate.WorldPosition().y, 0.5F, 0.05F);
  crate.GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(30);
  // The crate rested with its centre at 0.5 on ground topping out at 0, so a centre below -0.5
  // means it has sunk right through the surface.
  EXPECT_LT(crate.WorldPosition().y, -0.5F) << "without its collider it falls through";

  GameObject& rock = Inactive("Rock", {10, 3, 0});
  rock.AddComponent<Rigidbody>().SetMass(10.0F);
  auto& mesh = rock.AddComponent<MeshCollider>();
  mesh.vertices = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 1, 0}};
  // Fifteen indices make five triangles, and with four vertices only 0 to 3 are valid; the first
  // four triangles must still form a shape.
  mesh.indices = {0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3, 7, 8, 9};  // the last is out of range
  rock.SetActive(true);
  Steps(5);
  // The body ends up with no collider of its own, although the mesh sits on the same object.
  EXPECT_EQ(rock.GetComponent<Rigidbody>()->colliders().size(), 0U);
  // The ground lies under this ray too, so the object check is what proves the mesh was hit.
  const auto hit = world.Raycast({10, 10, 0.2F}, {0, -1, 0}, 20.0F);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, &rock) << "the mesh stayed where it was, as static geometry";
}

TEST_F(Shapes, MalformedShapeDataMakesNoShape) {
  GameObject& hull = Inactive("FlatHull");
  // Three points span only a flat triangle, which encloses no volume.
  hull.AddComponent<ConvexHullCollider>().points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  hull.SetActive(true);
  GameObject& field = Inactive("BadTerrain");
  auto& t = field.AddComponent<TerrainCollider>();
  t.columns = 4;
  t.rows = 4;
  // Three heights cannot fill a grid of 4 by 4, which has 16 points.
  t.heights = {1, 2, 3};
  field.SetActive(true);
  Steps(2);
  // Both objects sit at the origin and this test adds no ground, so a hit could only come from one
  // of the malformed shapes.
  EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 20.0F).has_value());
}

}  // namespace
}  // namespace bv::test

namespace bv::test {
namespace {

TEST_F(Shapes, RaycastNamesTheChildColliderItHit) {
  GameObject& truck = Inactive("Truck", {0, 5, 0});
  auto& rb = truck.AddComponent<Rigidbody>();
  // Without gravity the truck stays at y = 5, which keeps the distances below exact.
  rb.SetUseGravity(false);
  GameObject& cab = truck.AddChild("Cab");
  cab.local().position = {0, 0, 3};
  cab.AddComponent<BoxCollider>().size = glm::vec3(2.0F);
  GameObject& box = truck.AddChild("CargoBox");
  box.local().position = {0, 0, -3};
  box.AddComponent<BoxCollider>().size = glm::vec3(2.0F);
  truck.SetActive(true);
  Steps(1);
  for (const auto& [z, name] : {std::pair{3.0F, "Cab"}, std::pair{-3.0F, "CargoBox"}}) {
    const auto hit = world.Raycast({0, 20, z}, {0, -1, 0}, 30.0F);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), name);
    EXPECT_EQ(hit->body, &rb);
    // The boxes are 2 high around y = 5, so their tops are at 6 and a ray from 20 travels 14.
    EXPECT_NEAR(hit->distance, 14.0F, 1e-3F);
  }
  // A collider removed between steps is never handed out again.
  engine.DestroyImmediate(cab);
  const auto stale = world.Raycast({0, 20, 3}, {0, -1, 0}, 30.0F);
  // Before the next step the ray may miss or still meet the old shape; in the second case it must
  // report no collider and name the truck instead.
  if (stale.has_value()) {
    EXPECT_EQ(stale->collider, nullptr);
    EXPECT_EQ(stale->object, &truck);
  }
  Steps(1);
  EXPECT_FALSE(world.Raycast({0, 20, 3}, {0, -1, 0}, 30.0F).has_value());
}

// A static collider deep in the object tree follows its object when anything on the way to
// the root moves, turns or is moved under another object, and stays put otherwise.
TEST_F(Shapes, ANestedStaticColliderFollowsEveryMoveAboveIt) {
  GameObject& site = Inactive("Site", {0, 0, 0});
  GameObject& props = site.AddChild("Props");
  GameObject& post = props.AddChild("Post");
  post.local().position = {2, 0, 0};
  post.AddComponent<BoxCollider>().size = {0.5F, 2.0F, 0.5F};
  GameObject& elsewhere = Inactive("Elsewhere", {0, 0, 50});
  elsewhere.SetActive(true);
  site.SetActive(true);
  struct Move {
    const char* what;
    std::function<void()> apply;
    glm::vec3 expected;  // where the post stands afterwards (x, z; y is its foot)
  };
  // The moves add up, each starting from the pose the one before left. Turning the root by 90
  // degrees about y takes (4, 0, 10) to (10, 0, -4). Changing the parent keeps the local pose, so
  // the root's turn drops out and z becomes 50 + 10 = 60.
  const std::vector<Move> moves{
      {"nothing", [] {}, {2, 0, 0}},
      {"the post",
       [&] {
         post.local().position = {4, 0, 0};
       },
       {4, 0, 0}},
      {"its parent",
       [&] {
         props.local().position = {0, 0, 10};
       },
       {4, 0, 10}},
      {"the root turns",
       [&] { site.local().rotation = glm::angleAxis(glm::radians(90.0F), glm::vec3(0, 1, 0)); },
       {10, 0, -4}},
      {"moved under another object", [&] { props.SetParent(&elsewhere); }, {4, 0, 60}},
  };
  glm::vec3 was{2, 0, 0};
  for (const Move& move : moves) {
    SCOPED_TRACE(move.what);
    move.apply();
    Steps(1);
    const auto hit =
        world.Raycast(move.expected + glm::vec3(0, 10, 0), {0, -1, 0}, 20.0F, layers::kStatic);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &post);
    // The post's box is 2 high about y = 0, so its top is at 1, 9 below the ray's start.
    EXPECT_NEAR(hit->distance, 9.0F, 1e-3F);
    // Skipped when the post did not move, since the old place is then still occupied.
    if (glm::length(was - move.expected) > 1.0F) {
      EXPECT_FALSE(
          world.Raycast(was + glm::vec3(0, 10, 0), {0, -1, 0}, 20.0F, layers::kStatic).has_value())
          << "nothing left where it stood";
    }
    was = move.expected;
  }
}

}  // namespace
}  // namespace bv::test
