#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/car_path.h"
#include "platform/traffic/traffic_components.h"
#include "platform/traffic/traffic_vehicle.h"
#include "route/traffic_toggle.h"
#include "scenarios/physics_test_scene.h"

namespace bv::test {
namespace {

class TrafficToggleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PhysicsTestSceneOptions options;
    options.trafficDensity = 0.0F;
    options.trailer = false;
    RegisterPhysicsTestScene(engine, options);
    ASSERT_TRUE(engine.LoadSceneNow(physics_test_scene::kSceneName));
    world = engine.GetService<PhysicsWorld>();
    // Two vehicles with a trailer each, 60 m apart, on a road far from the test truck.
    GameObject& road = engine.CreateObject("Road");
    road.SetActive(false);
    auto& path = road.AddComponent<CarPath>();
    path.points = {{-400, 0, 300}, {-280, 0, 300}};
    path.flow = TrafficFlow::Forward;
    path.density = 1.0F / 60.0F;
    TrafficVehicleTemplate truckWithTrailer;
    truckWithTrailer.trailerLength = 8.0F;
    auto decorate = [](GameObject& v) {
      auto& toggle = v.AddComponent<TrafficToggle>();
      toggle.Childs.emplace_back(v.FindChild(kTrafficBodyName));
    };
    truckWithTrailer.decorate = decorate;
    truckWithTrailer.decorateTrailer = decorate;
    path.templates = {truckWithTrailer};
    road.SetActive(true);
    placed = path.Spawn();
    ASSERT_GE(placed.size(), 4U);
    // The traffic spawn switches everything off; only the first vehicle and its trailer
    // are marked set up.
    for (std::size_t i = 0; i < placed.size(); ++i) {
      auto* toggle = placed[i]->GetComponent<TrafficToggle>();
      ASSERT_NE(toggle, nullptr);
      toggle->OnOrOff(false);
      toggle->IsSetuped = i < 2;
    }
    volume = &engine.CreateObject("TrafficTrigger");
    volume->SetActive(false);
    volume->SetTag("TToggle");
    volume->local().position = {0.0F, 0.0F, -200.0F};
    auto& box = volume->AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {400.0F, 20.0F, 60.0F};
    volume->SetActive(true);
    Steps(5);
  }
  /// Makes the volume span the road from `fromX` to `toX`.
  void Cover(float fromX, float toX) {
    auto* box = volume->GetComponent<BoxCollider>();
    box->size = {toX - fromX, 20.0F, 60.0F};
    box->MarkShapeChanged();
    volume->local().position = {(fromX + toX) * 0.5F, 0.0F, 300.0F};
  }
  void Steps(int n) {
    const auto target = world->stats().steps + static_cast<std::uint64_t>(n);
    while (world->stats().steps < target) {
      clock.Advance(0.02);
      engine.RunFrame();
    }
  }
  static bool SwitchedOn(const GameObject& v) {
    const bool shown = v.FindChild(kTrafficBodyName)->activeSelf();
    const bool capsuleOff = !v.GetComponent<CapsuleCollider>()->enabled();
    const bool dynamic = !v.GetComponent<Rigidbody>()->isKinematic();
    bool partsOn = true;
    for (Component* c :
         std::vector<Component*>{v.GetComponent<TrafficWheels>(), v.GetComponent<PathFollower>(),
                                 v.GetComponent<TrafficMover>(), v.GetComponent<TrafficAIDriver>(),
                                 v.GetComponent<TrailerHitch>(), v.GetComponent<TrailerParent>()}) {
      partsOn = partsOn && (c == nullptr || c->enabled());
    }
    EXPECT_EQ(shown, capsuleOff);
    EXPECT_EQ(shown, dynamic);
    EXPECT_EQ(shown, partsOn);
    return shown && capsuleOff && dynamic && partsOn;
  }

  VirtualClock clock;
  Engine engine{clock};
  PhysicsWorld* world = nullptr;
  std::vector<GameObject*> placed;
  GameObject* volume = nullptr;
};

TEST_F(TrafficToggleTest, SwitchedOffVehiclesWaitFrozenAndHidden) {
  const glm::vec3 at = placed[0]->WorldPosition();
  Steps(100);
  for (GameObject* v : placed) {
    EXPECT_FALSE(SwitchedOn(*v)) << v->name();
  }
  EXPECT_LT(glm::length(placed[0]->WorldPosition() - at), 0.01F) << "stands still";
}

TEST_F(TrafficToggleTest, TheVolumeWakesOnlyWhatTheSpawnSetUpAndRemovesWhatItLeaves) {
  const std::vector<ObjectRef> refs(placed.begin(), placed.end());
  volume->local().position = {-340.0F, 0.0F, 300.0F};  // over every vehicle
  Steps(3);
  EXPECT_TRUE(SwitchedOn(*refs[0]));
  EXPECT_TRUE(SwitchedOn(*refs[1])) << "the trailer of a set-up vehicle";
  for (std::size_t i = 2; i < refs.size(); ++i) {
    EXPECT_FALSE(SwitchedOn(*refs[i])) << "touched before the spawn set it up";
  }
  Steps(50);
  EXPECT_GT(glm::length(refs[0]->GetComponent<Rigidbody>()->velocity()), 1.0F) << "drives";

  volume->local().position = {0.0F, 0.0F, -200.0F};  // gone again: everything it left goes
  Steps(3);
  for (const ObjectRef& r : refs) {
    EXPECT_EQ(r.get(), nullptr);
  }
}

// At the volume's edge a driving vehicle meets the frozen vehicles beyond it. It must not
// queue behind one (hidden, it never moves, and a queue inside the volume is never removed):
// it drives past, leaves the volume and is removed; the frozen one stays where it is.
TEST_F(TrafficToggleTest, ADrivingVehicleLeavesTheVolumePastAFrozenOneInItsLane) {
  const ObjectRef driving(placed[0]);
  const ObjectRef towed(placed[1]);
  GameObject* frozen = placed[2];
  const glm::vec3 frozenAt = frozen->WorldPosition();
  // The volume covers the first vehicle and its trailer and ends 10 m short of the next.
  const float edge = frozenAt.x - 10.0F;
  auto* box = volume->GetComponent<BoxCollider>();
  box->size = {60.0F, 20.0F, 60.0F};
  box->MarkShapeChanged();
  volume->local().position = {edge - 30.0F, 0.0F, 300.0F};
  Steps(3);
  ASSERT_TRUE(SwitchedOn(*driving));
  Steps(30 * 50);
  EXPECT_EQ(driving.get(), nullptr) << "still in the volume, stuck behind the frozen vehicle";
  EXPECT_EQ(towed.get(), nullptr);
  EXPECT_FALSE(SwitchedOn(*frozen));
  EXPECT_LT(glm::length(frozen->WorldPosition() - frozenAt), 0.01F) << "not shoved";
}

// A vehicle reached by the volume tows its trailer along: the trailer, still outside,
// switches on with it instead of staying frozen where the vehicle leaves it.
TEST_F(TrafficToggleTest, AVehicleReachedFirstSwitchesOnWithItsTrailer) {
  const ObjectRef vehicle(placed[0]);
  const ObjectRef trailer(placed[1]);
  // From the vehicle's rear to 60 m ahead of it; the trailer stays outside.
  Cover(placed[0]->WorldPosition().x - 2.0F, placed[0]->WorldPosition().x + 60.0F);
  Steps(3);
  EXPECT_TRUE(SwitchedOn(*vehicle));
  EXPECT_TRUE(SwitchedOn(*trailer));
  Steps(100);
  ASSERT_NE(vehicle.get(), nullptr);
  ASSERT_NE(trailer.get(), nullptr);
  const glm::vec3 hitch = vehicle->GetComponent<TrailerHitch>()->WorldHitchPoint();
  EXPECT_NEAR(glm::length(hitch - trailer->WorldPosition()),
              trailer->GetComponent<TrailerParent>()->length, 1.0F)
      << "the trailer is towed";
}

// A trailer reached before its vehicle waits frozen for it: switched on alone it would
// stand in the lane behind a vehicle that cannot tow it.
TEST_F(TrafficToggleTest, ATrailerReachedFirstWaitsFrozenForItsVehicle) {
  const float trailerX = placed[1]->WorldPosition().x;
  Cover(trailerX - 20.0F, trailerX + 3.0F);
  Steps(3);
  EXPECT_FALSE(SwitchedOn(*placed[0]));
  EXPECT_FALSE(SwitchedOn(*placed[1]));
  Cover(trailerX - 20.0F, trailerX + 60.0F);
  Steps(3);
  EXPECT_TRUE(SwitchedOn(*placed[0]));
  EXPECT_TRUE(SwitchedOn(*placed[1]));
}

TEST_F(TrafficToggleTest, OnOrOffCopesWithAVehicleWithoutItsTrafficParts) {
  GameObject& bare = engine.CreateObject("Bare");
  GameObject& part = bare.AddChild("Part");
  auto& toggle = bare.AddComponent<TrafficToggle>();
  toggle.Childs = {ObjectRef(part), ObjectRef()};
  toggle.OnOrOff(false);
  EXPECT_FALSE(part.activeSelf());
  toggle.OnOrOff(true);
  EXPECT_TRUE(part.activeSelf());
}

}  // namespace
}  // namespace bv::test
