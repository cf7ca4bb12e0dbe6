#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/mesh_renderer.h"
#include "route_truck_fixture.h"
#include "scenes/route_trucks_designs.h"
#include "scenes/truck_parts.h"

namespace bv::test {
namespace {

using RouteTruckViews = RouteTruckFixture;

// The chase camera sits behind and above the truck; a player steering a tall load needs the road
// well ahead of the bumper over the cab and the cargo, and the truck itself still in the picture.
TEST_F(RouteTruckViews, ChaseCameraSeesTheRoadAheadOverEveryTruckAndLoadWithTheTruckInThePicture) {
  constexpr float kAheadOfBumper = 40.0F;
  constexpr float kHalfFieldOfView = 30.0F;  // the play camera's 60 degrees, vertically
  for (const RouteTruckDesign& design : RouteTruckDesigns()) {
    for (const bv::CargoItem& load : design.cargo) {
      SCOPED_TRACE(design.name + " with " + load.name);
      GameManager::Truck = design.name;
      GameManager::CargoItemName = load.name;
      StartLevel();
      ASSERT_NE(truck, nullptr);
      Steps(100);  // settled on its springs, the load on the deck
      Frame();
      auto* camera = engine.FindFirstActive<FollowCamera>();
      ASSERT_NE(camera, nullptr);
      ASSERT_EQ(camera->mode(), CameraMode::ThirdPerson);
      const glm::vec3 eye = camera->gameObject().WorldPosition();
      const glm::vec3 ahead = truck->Forward();
      glm::vec3 road =
          truck->WorldPosition() + ahead * (design.physics.chassisSize.z * 0.5F + kAheadOfBumper);
      road.y = 0.0F;
      const glm::vec3 toRoad = road - eye;
      const float length = glm::length(toRoad);
      const auto hit =
          engine.GetService<PhysicsWorld>()->Raycast(eye, toRoad / length, length - 0.3F);
      EXPECT_FALSE(hit.has_value())
          << "the view of the road ahead ends on " << (hit ? hit->object->name() : "") << " at "
          << (hit ? hit->distance : 0.0F) << " m of " << length << " m";

      // The middle of the truck below the middle of the picture, its tail still on screen.
      const glm::vec3 look = camera->gameObject().WorldRotation() * glm::vec3(0, 0, 1);
      const auto offLook = [&](const glm::vec3& at) {
        const glm::vec3 to = glm::normalize(at - eye);
        return glm::degrees(std::acos(glm::clamp(glm::dot(look, to), -1.0F, 1.0F)));
      };
      const glm::vec3 middle = truck->WorldPosition();
      const glm::vec3 tail = middle - ahead * (design.physics.chassisSize.z * 0.5F) +
                             truck->Up() * truck_parts::DeckTop(design.physics);
      EXPECT_LT(glm::normalize(middle - eye).y, look.y);
      EXPECT_LT(offLook(middle), kHalfFieldOfView - 5.0F);
      EXPECT_LT(offLook(tail), kHalfFieldOfView - 2.0F) << "the tail drops out of the picture";
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
  }
}

// From the driver's seat the road ahead shows through the windscreen: no part of the truck's
// own body (a mirror, a stack, the cab's edge) stands in the middle of the view.
TEST_F(RouteTruckViews, DriverViewAheadIsClearOfTheTrucksOwnBody) {
  constexpr float kAcross = 40.0F;  // degrees either side of straight ahead
  constexpr float kBelow = 15.0F;
  constexpr float kAbove = 25.0F;
  for (const RouteTruckDesign& design : RouteTruckDesigns()) {
    SCOPED_TRACE(design.name);
    GameManager::Truck = design.name;
    GameManager::CargoItemName = design.cargo.front().name;
    StartLevel();
    ASSERT_NE(truck, nullptr);
    const GameObject* seat = truck->FindChild("DriverView");
    ASSERT_NE(seat, nullptr);
    const glm::vec3 eye = seat->local().position;
    const auto* body = truck->GetComponent<MeshRenderer>();
    ASSERT_TRUE(body != nullptr && body->mesh != nullptr);
    int inView = 0;
    glm::vec3 first{0.0F};
    for (const Vertex& v : body->mesh->vertices) {
      const glm::vec3 d = v.position - eye;
      if (d.z < 0.2F) {
        continue;
      }
      const float across = glm::degrees(std::atan2(std::abs(d.x), d.z));
      const float up = glm::degrees(std::atan2(d.y, d.z));
      if (across < kAcross && up > -kBelow && up < kAbove) {
        first = inView == 0 ? v.position : first;
        ++inView;
      }
    }
    EXPECT_EQ(inView, 0) << "e.g. the corner at " << first.x << ", " << first.y << ", " << first.z
                         << " m (the eye at " << eye.x << ", " << eye.y << ", " << eye.z << ")";
  }
}

}  // namespace
}  // namespace bv::test
