#include <cmath>

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_registry.h"

namespace bv::test {
namespace {

float YawOf(const GameObject& o) {
  const glm::vec3 f = o.Forward();
  return std::atan2(f.x, f.z) * 57.29578F;
}

// A camera far behind a long rig swings round more calmly than one close behind a bare truck
// when the truck turns, so small steering corrections do not sweep the whole view; close in,
// it swings as it always has.
TEST(RigCamera, FarBehindItSwingsRoundMoreCalmly) {
  auto swingAfterQuarterSecond = [](float distance) {
    VirtualClock clock;
    Engine engine{clock};
    InstallVehicles(engine);
    engine.RegisterScene("Empty", [](Scene&) {});
    engine.LoadSceneNow("Empty");
    GameObject& truck = engine.CreateObject("Truck");
    auto& camera = engine.CreateObject("Camera").AddComponent<FollowCamera>();
    camera.SetTarget(&truck);
    camera.SetDistance(distance);
    camera.Snap();
    truck.local().rotation = QuatFromEulerDegrees({0.0F, 30.0F, 0.0F});
    for (int i = 0; i < 15; ++i) {
      clock.Advance(1.0 / 60.0);
      engine.RunFrame();
    }
    return YawOf(camera.gameObject());
  };
  const float near = swingAfterQuarterSecond(10.0F);
  const float route = swingAfterQuarterSecond(14.0F);
  const float far = swingAfterQuarterSecond(45.0F);
  EXPECT_NEAR(near, route, 0.01F) << "up to 14 m the swing is unchanged";
  EXPECT_GT(near, 15.0F);
  EXPECT_LT(far, near * 0.5F);
  EXPECT_GT(far, 3.0F) << "it still follows";
}

}  // namespace
}  // namespace bv::test
