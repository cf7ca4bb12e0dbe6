// Far traffic drives on a path of its own: kinematic bodies placed along their lanes, looking
// ahead through the engine's traffic instead of the physics engine.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/car_path.h"
#include "platform/traffic/lane.h"
#include "platform/traffic/traffic_components.h"
#include "platform/traffic/traffic_vehicle.h"
#include "scenarios/physics_test_scene.h"

namespace bv::test {
namespace {

float Flat(const glm::vec3& v) {
  return std::sqrt(v.x * v.x + v.z * v.z);
}

/// The physics test scene's flat ground, the player's truck parked out of the way, and a
/// focus far from every road here, so that all traffic drives far.
class FarPath : public ::testing::Test {
 protected:
  void SetUp() override {
    PhysicsTestSceneOptions options;
    options.trafficDensity = 0.0F;
    options.trailer = false;
    RegisterPhysicsTestScene(engine, options);
    ASSERT_TRUE(engine.LoadSceneNow(physics_test_scene::kSceneName));
    world = engine.GetService<PhysicsWorld>();
    focus = &engine.CreateObject("Focus");
    focus->local().position = {0, 0, 800};
    detail = &focus->AddComponent<TrafficFocus>();
  }
  void Steps(int n) {
    const auto target = world->stats().steps + static_cast<std::uint64_t>(n);
    while (world->stats().steps < target) {
      clock.Advance(0.02);
      engine.RunFrame();
    }
  }
  /// A lane along +X at z = -300 from x = -500, straight for `straight` metres, then (with
  /// `radius` > 0) a quarter turn to the left and 150 m on along +Z.
  std::shared_ptr<const Lane> MakeLane(float straight, float radius = 0.0F) {
    std::vector<glm::vec3> points = {{-500, 0, -300}, {-500 + straight, 0, -300}};
    if (radius > 0.0F) {
      for (int i = 1; i <= 16; ++i) {
        const float a = 1.5708F * static_cast<float>(i) / 16.0F;
        points.emplace_back(-500.0F + straight + radius * std::sin(a), 0.0F,
                            -300.0F + radius - radius * std::cos(a));
      }
      points.emplace_back(-500.0F + straight + radius, 0.0F, -300.0F + radius + 150.0F);
    }
    return std::make_shared<const Lane>(std::move(points), false);
  }
  /// A vehicle standing on `lane` at `s`, with a trailer when the template has one.
  GameObject& Place(const char* name, const std::shared_ptr<const Lane>& lane, float s,
                    const TrafficVehicleTemplate& tmpl = {}) {
    GameObject& v = engine.CreateObject(name);
    v.SetActive(false);
    v.SetWorldPosition(lane->PointAt(s));
    const glm::vec3 dir = lane->DirectionAt(s);
    const glm::quat q = glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0, 1, 0));
    v.SetWorldRotation(q);
    GameObject* trailer = nullptr;
    if (tmpl.trailerLength > 0.0F) {
      trailer = &engine.CreateObject(std::string(name) + "Trailer");
      trailer->SetActive(false);
      trailer->SetWorldPosition(lane->PointAt(s) -
                                dir * (tmpl.length * 0.5F + tmpl.trailerLength * 0.5F + 0.8F));
      trailer->SetWorldRotation(q);
    }
    BuildTrafficVehicle(v, tmpl, lane, s, trailer);
    v.SetActive(true);
    if (trailer != nullptr) {
      trailer->SetActive(true);
    }
    return v;
  }
  static GameObject* TrailerOf(const GameObject& v) {
    const auto* hitch = v.GetComponent<TrailerHitch>();
    return hitch != nullptr ? hitch->trailer.get() : nullptr;
  }

  VirtualClock clock;
  Engine engine{clock};
  PhysicsWorld* world = nullptr;
  GameObject* focus = nullptr;
  TrafficFocus* detail = nullptr;
};

// Far, the physics engine does no work for a vehicle (its body is kinematic): the stop behind
// a standing vehicle comes from a look along the lane, round a bend too, and up to the rear of
// a trailer the one standing tows.
TEST_F(FarPath, AFarVehicleFollowsItsLaneAndStopsBehindOneStandingInIt) {
  struct Case {
    const char* what;
    float radius;         // of the bend the standing one stands in; 0: a straight
    float trailerLength;  // of the standing one
  };
  const TrafficVehicleTemplate car;
  for (const Case& c : {Case{"on a straight", 0.0F, 0.0F}, Case{"round a bend", 50.0F, 0.0F},
                        Case{"behind a trailer", 0.0F, 8.0F}}) {
    SCOPED_TRACE(c.what);
    const auto lane = MakeLane(200.0F, c.radius);
    const float at = c.radius > 0.0F ? 200.0F + c.radius * 0.8F : 180.0F;
    TrafficVehicleTemplate standingLook = car;
    standingLook.trailerLength = c.trailerLength;
    GameObject& standing = Place("Standing", lane, at, standingLook);
    standing.GetComponent<TrafficAIDriver>()->targetSpeed = 0.0F;
    GameObject& coming = Place("Coming", lane, 20.0F);
    float offLane = 0.0F;
    float closest = 1e9F;
    bool kinematic = true;
    for (int i = 0; i < 1500; ++i) {  // 30 s
      Steps(1);
      const auto* follower = coming.GetComponent<PathFollower>();
      offLane = std::max(offLane, Flat(lane->PointAt(follower->position) - coming.WorldPosition()));
      closest = std::min(closest, at - follower->position);
      // From its first step of driving on.
      kinematic = kinematic && (i < 2 || coming.GetComponent<Rigidbody>()->isKinematic());
    }
    EXPECT_TRUE(coming.GetComponent<TrafficMover>()->far());
    EXPECT_TRUE(kinematic) << "the physics engine drove it";
    EXPECT_LT(offLane, 0.05F);
    EXPECT_LT(coming.GetComponent<TrafficMover>()->speed(), 0.05F) << "stopped";
    // Bumper to bumper (or to the trailer's rear) along the lane.
    const float rear = car.length * 0.5F + (c.trailerLength > 0.0F ? c.trailerLength + 0.8F : 0.0F);
    const float gap = closest - car.length * 0.5F - rear;
    EXPECT_GT(gap, 2.0F) << "kept a gap";
    EXPECT_LT(gap, 10.0F) << "came up close";
    if (GameObject* t = TrailerOf(standing)) {
      engine.Destroy(*t);
    }
    engine.Destroy(coming);
    engine.Destroy(standing);
    Steps(1);
  }
}

// Coming back near the player the vehicle is a dynamic body again, driving on at the speed it
// had and along its heading, from where the far path left it.
TEST_F(FarPath, ComingBackToFullDetailItDrivesOnAtItsSpeedFromWhereItWas) {
  const auto lane = MakeLane(900.0F);
  GameObject& car = Place("Car", lane, 20.0F);
  Steps(500);  // 10 s: at its cruising speed
  auto* mover = car.GetComponent<TrafficMover>();
  auto* body = car.GetComponent<Rigidbody>();
  ASSERT_TRUE(mover->far());
  const float cruise = mover->speed();
  ASSERT_GT(cruise, 10.0F);
  EXPECT_NEAR(Flat(body->velocity()), cruise, 0.3F) << "triggers and contacts see its motion";
  glm::vec3 last = car.WorldPosition();
  focus->local().position = car.WorldPosition() + glm::vec3(40.0F, 0.0F, 20.0F);
  float worstStep = 0.0F;
  for (int i = 0; i < 50; ++i) {
    Steps(1);
    worstStep = std::max(worstStep, Flat(car.WorldPosition() - last));
    last = car.WorldPosition();
  }
  EXPECT_FALSE(mover->far());
  EXPECT_FALSE(body->isKinematic());
  EXPECT_FALSE(body->isDistant());
  EXPECT_NEAR(body->velocity().x, cruise, cruise * 0.05F);
  EXPECT_NEAR(body->velocity().z, 0.0F, 0.2F);
  EXPECT_LT(worstStep, cruise * 0.02F * 1.2F) << "no jump at the hand-over";
  EXPECT_NEAR(car.WorldPosition().y, 0.0F, 0.1F);
}

// A far trailer hangs behind its vehicle's hitch round a bend, rides on the ground, and comes
// back to full detail with its vehicle.
TEST_F(FarPath, AFarTrailerFollowsTheHitch) {
  const auto lane = MakeLane(150.0F, 40.0F);
  TrafficVehicleTemplate lorry;
  lorry.length = 6.0F;
  lorry.width = 2.4F;
  lorry.trailerLength = 8.0F;
  lorry.cruiseSpeed = 40.0F;
  GameObject& truck = Place("Lorry", lane, 20.0F, lorry);
  GameObject* trailer = TrailerOf(truck);
  ASSERT_NE(trailer, nullptr);
  const float length = trailer->GetComponent<TrailerParent>()->length;
  float worstHitch = 0.0F;
  float worstOffLane = 0.0F;
  for (int i = 0; i < 1500; ++i) {  // 30 s: the straight, the bend and on
    Steps(1);
    const glm::vec3 hitch = truck.GetComponent<TrailerHitch>()->WorldHitchPoint();
    worstHitch = std::max(worstHitch, std::abs(Flat(hitch - trailer->WorldPosition()) - length));
    const float s = lane->Project(trailer->WorldPosition());
    worstOffLane = std::max(worstOffLane, Flat(lane->PointAt(s) - trailer->WorldPosition()));
    EXPECT_NEAR(trailer->WorldPosition().y, 0.0F, 0.1F);
  }
  ASSERT_GT(lane->Project(truck.WorldPosition()), 150.0F + 40.0F * 1.6F) << "past the bend";
  EXPECT_TRUE(trailer->GetComponent<TrailerParent>()->far());
  EXPECT_TRUE(trailer->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_LT(worstHitch, 0.05F) << "kept to the hitch";
  EXPECT_LT(worstOffLane, 1.2F) << "swung in behind, round the bend";
  focus->local().position = truck.WorldPosition();
  Steps(2);
  EXPECT_FALSE(trailer->GetComponent<TrailerParent>()->far());
  EXPECT_FALSE(trailer->GetComponent<Rigidbody>()->isKinematic());
}

// The toggle volume removes traffic when it leaves it, so a far vehicle moved by pose must stay
// in the volume's overlap every step it is inside, and leave it the step it is out.
struct Overlap : Component {
  BV_COMPONENT(Overlap)
  void OnTriggerEnter(GameObject& /*other*/) override { ++enters; }
  void OnTriggerExit(GameObject& /*other*/) override { ++exits; }
  int enters = 0;
  int exits = 0;
};

TEST_F(FarPath, AFarVehicleStaysInATriggerItDrivesInsideAndLeavesItAtItsEdge) {
  const auto lane = MakeLane(900.0F);
  TrafficVehicleTemplate car;
  car.decorate = [](GameObject& v) { v.AddComponent<Overlap>(); };
  GameObject& v = Place("Car", lane, 20.0F, car);
  Steps(2);  // driving
  GameObject& volume = engine.CreateObject("Volume");
  volume.SetActive(false);
  volume.local().position = v.WorldPosition();
  auto& box = volume.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = {60, 10, 40};
  volume.SetActive(true);
  auto* seen = v.GetComponent<Overlap>();
  // The volume moves along with the car, a little slower: the car drives from its middle out
  // through its front face.
  float left = -1.0F;
  for (int i = 0; i < 1000 && seen->exits == 0; ++i) {
    volume.local().position.x += 0.1F;
    Steps(1);
    ASSERT_TRUE(v.GetComponent<TrafficMover>()->far());
    if (seen->exits == 1) {
      left = v.WorldPosition().x - volume.local().position.x;
    }
  }
  EXPECT_EQ(seen->enters, 1);
  EXPECT_EQ(seen->exits, 1);
  // Out once its rear has passed the face 30 m ahead of the middle, within a step of driving.
  const float rearOut = 30.0F + car.length * 0.5F;
  EXPECT_GT(left, rearOut - 0.1F);
  EXPECT_LT(left, rearOut + 0.6F);
}

// Frames come at 60 a second and physics steps at 50: far traffic is drawn between its last
// two poses, so every frame moves it on by about the same distance.
TEST_F(FarPath, FarTrafficIsDrawnSmoothlyBetweenSteps) {
  const auto lane = MakeLane(900.0F);
  GameObject& car = Place("Car", lane, 20.0F);
  Steps(500);
  const float speed = car.GetComponent<TrafficMover>()->speed();
  ASSERT_GT(speed, 10.0F);
  float last = car.DrawnWorldPosition().x;
  float fewest = 1e9F;
  float most = 0.0F;
  for (int f = 0; f < 120; ++f) {
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
    const float x = car.DrawnWorldPosition().x;
    fewest = std::min(fewest, x - last);
    most = std::max(most, x - last);
    last = x;
  }
  const float perFrame = speed / 60.0F;
  EXPECT_GT(fewest, perFrame * 0.8F) << "judders";
  EXPECT_LT(most, perFrame * 1.2F) << "judders";
}

}  // namespace
}  // namespace bv::test
