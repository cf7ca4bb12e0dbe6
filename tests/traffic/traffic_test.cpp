#include <cmath>
#include <string>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/car_path.h"
#include "platform/traffic/traffic_components.h"
#include "platform/traffic/traffic_vehicle.h"
#include "scenarios/physics_test_scene.h"

namespace bv::test {
namespace {

/// The physics test scene's ground with roads of our own; no traffic of the scene's.
class Traffic : public ::testing::Test {
 protected:
  void SetUp() override {
    PhysicsTestSceneOptions options;
    options.trafficDensity = 0.0F;
    options.trailer = false;
    RegisterPhysicsTestScene(engine, options);
    ASSERT_TRUE(engine.LoadSceneNow(physics_test_scene::kSceneName));
    world = engine.GetService<PhysicsWorld>();
  }
  void Steps(int n) {
    const auto target = world->stats().steps + static_cast<std::uint64_t>(n);
    while (world->stats().steps < target) {
      clock.Advance(0.02);
      engine.RunFrame();
    }
  }
  /// A straight road along +X at z = `z`, `length` metres from x = -500.
  CarPath& Road(float z, float length, float density, TrafficFlow flow = TrafficFlow::Both) {
    GameObject& o = engine.CreateObject("Road");
    o.SetActive(false);
    auto& path = o.AddComponent<CarPath>();
    path.points = {{-500, 0, z}, {-500 + length, 0, z}};
    path.density = density;
    path.flow = flow;
    path.templates = {TrafficVehicleTemplate{}};
    o.SetActive(true);
    return path;
  }

  VirtualClock clock;
  Engine engine{clock};
  PhysicsWorld* world = nullptr;
};

TEST_F(Traffic, PlacementGrowsWithDensity) {
  struct Case {
    float density;
    int atLeast;
    int atMost;
  };
  // 1000 m, two lanes; a vehicle length is kept free at each end.
  const Case cases[] = {{0.0F, 0, 0}, {0.02F, 36, 40}, {0.03F, 56, 60}, {0.05F, 96, 100}};
  std::size_t previous = 0;
  float z = -300.0F;
  for (const Case& c : cases) {
    CarPath& path = Road(z, 1000.0F, c.density);
    const auto placed = path.Spawn();
    EXPECT_GE(static_cast<int>(placed.size()), c.atLeast) << c.density;
    EXPECT_LE(static_cast<int>(placed.size()), c.atMost) << c.density;
    if (c.density > 0.0F) {
      EXPECT_GT(placed.size(), previous);
    }
    previous = placed.size();
    z += 40.0F;
  }
}

TEST_F(Traffic, SpawnLeavesTheKeepClearCirclesEmpty) {
  struct Case {
    const char* where;
    glm::vec3 centre;  // from the road's middle
    float radius;
    bool placesFewer;
  };
  // Two lanes of 400 m along +X; vehicles with trailers, so a trailer's reach counts too.
  const Case cases[] = {
      {"on the right-hand lane", {0, 0, -1.9F}, 25.0F, true},
      {"on the centre line", {0, 0, 0}, 25.0F, true},
      {"beside the road", {0, 0, 20.0F}, 25.0F, true},
      {"near the road's end", {195.0F, 0, 0}, 25.0F, true},
      {"far from the road", {0, 0, 200.0F}, 25.0F, false},
      {"of no size", {0, 0, 0}, 0.0F, false},
  };
  float z = -300.0F;
  for (const Case& c : cases) {
    CarPath& all = Road(z, 400.0F, 0.05F);
    all.templates.front().trailerLength = 7.0F;
    const std::size_t without = all.Spawn().size();
    CarPath& path = Road(z + 20.0F, 400.0F, 0.05F);
    path.templates.front().trailerLength = 7.0F;
    const glm::vec3 centre = glm::vec3(-300.0F, 0.0F, z + 20.0F) + c.centre;
    path.keepClear = {{centre, c.radius}, {centre + glm::vec3(-150, 0, 0), c.radius}};
    const auto placed = path.Spawn();
    EXPECT_EQ(placed.size() < without, c.placesFewer) << c.where;
    EXPECT_FALSE(placed.empty()) << c.where;
    for (GameObject* v : placed) {
      // The nearest point of the vehicle's (or trailer's) footprint to each centre.
      const glm::vec3 size = v->FindChild(kTrafficBodyName)->GetComponent<BoxCollider>()->size;
      for (const TrafficKeepClear& k : path.keepClear) {
        const glm::vec3 local = glm::inverse(v->WorldRotation()) * (k.centre - v->WorldPosition());
        const float dx = std::max(0.0F, std::abs(local.x) - size.x * 0.5F);
        const float dz = std::max(0.0F, std::abs(local.z) - size.z * 0.5F);
        EXPECT_GE(std::sqrt(dx * dx + dz * dz), k.radius - 0.05F) << c.where << " " << v->name();
      }
    }
    z += 50.0F;
  }
}

TEST_F(Traffic, VehiclesKeepToTheChosenSide) {
  for (DrivingSide side : {DrivingSide::Right, DrivingSide::Left}) {
    CarPath& path =
        Road(side == DrivingSide::Right ? -300.0F : -200.0F, 400.0F, 0.02F, TrafficFlow::Forward);
    path.drivingSide = side;
    const float centre = path.points.front().z;
    const auto placed = path.Spawn();
    ASSERT_FALSE(placed.empty());
    for (GameObject* v : placed) {
      // Heading +X, the right-hand side is -Z.
      const float offset = v->WorldPosition().z - centre;
      EXPECT_NEAR(offset, side == DrivingSide::Right ? -path.laneOffset : path.laneOffset, 0.01F);
      EXPECT_GT(v->Forward().x, 0.99F);
    }
  }
}

TEST_F(Traffic, DrivingVehiclesKeepTheirLaneAtTargetSpeed) {
  CarPath& path = Road(-300.0F, 900.0F, 0.01F, TrafficFlow::Forward);
  const auto placed = path.Spawn();
  ASSERT_GE(placed.size(), 3U);
  Steps(750);  // 15 s
  const float lane = path.points.front().z - path.laneOffset;
  for (GameObject* v : placed) {
    auto* driver = v->GetComponent<TrafficAIDriver>();
    const float kmh = glm::length(v->GetComponent<Rigidbody>()->velocity()) * 3.6F;
    if (v->GetComponent<PathFollower>()->remaining() < 80.0F) {
      continue;  // stopping at the end of the road
    }
    EXPECT_NEAR(kmh, driver->targetSpeed, driver->targetSpeed * 0.1F) << v->name();
    EXPECT_NEAR(v->WorldPosition().z, lane, 0.5F) << v->name();
    EXPECT_NEAR(v->WorldPosition().y, 0.0F, 0.2F) << v->name();
  }
}

TEST_F(Traffic, FarFromTheFocusTrafficDrivesTheSameOnTheCheaperPath) {
  GameObject& focus = engine.CreateObject("Focus");
  focus.local().position = {0, 0, 400};  // 700 m from the road
  auto& detail = focus.AddComponent<TrafficFocus>();
  CarPath& path = Road(-300.0F, 900.0F, 0.01F, TrafficFlow::Forward);
  path.templates.front().trailerLength = 7.0F;
  const auto placed = path.Spawn();
  ASSERT_GE(placed.size(), 6U);
  Steps(750);  // 15 s
  const float lane = path.points.front().z - path.laneOffset;
  for (GameObject* v : placed) {
    EXPECT_TRUE(v->GetComponent<Rigidbody>()->isDistant()) << v->name();
    EXPECT_NEAR(v->WorldPosition().z, lane, 0.5F) << v->name();
    EXPECT_NEAR(v->WorldPosition().y, 0.0F, 0.2F) << v->name() << ": rides on the ground";
    auto* driver = v->GetComponent<TrafficAIDriver>();
    if (driver != nullptr && v->GetComponent<PathFollower>()->remaining() > 80.0F) {
      const float kmh = glm::length(v->GetComponent<Rigidbody>()->velocity()) * 3.6F;
      EXPECT_NEAR(kmh, driver->targetSpeed, driver->targetSpeed * 0.1F) << v->name();
    }
  }
  // The focus comes to the first vehicle: it and its trailer are back on the full model,
  // traffic beyond the radius stays far.
  GameObject* first = placed.front();
  focus.local().position = first->WorldPosition();
  Steps(1);
  for (GameObject* v : placed) {
    const glm::vec3 d = v->WorldPosition() - focus.WorldPosition();
    const float away = std::sqrt(d.x * d.x + d.z * d.z);
    if (away < detail.fullDetailRadius - 15.0F || away > detail.fullDetailRadius + 5.0F) {
      EXPECT_EQ(v->GetComponent<Rigidbody>()->isDistant(), away > detail.fullDetailRadius)
          << v->name() << " " << away << " m away";
    }
  }
}

// A car is no wall: knocked by the truck, a standing car is shoved along and comes to rest
// over a short slide, in either direction, instead of stopping dead where it stood (a mover
// that set its velocity outright pushed back with unbounded force, and a car turned into a
// standing truck that way overlapped it and flung both apart).
TEST_F(Traffic, AStandingCarKnockedByTheTruckSlidesToRest) {
  CarPath& path = Road(-300.0F, 900.0F, 0.002F, TrafficFlow::Forward);
  const auto placed = path.Spawn();
  ASSERT_FALSE(placed.empty());
  GameObject* car = placed.front();
  car->GetComponent<TrafficAIDriver>()->targetSpeed = 0.0F;
  Steps(100);
  auto* body = car->GetComponent<Rigidbody>();
  ASSERT_LT(glm::length(body->velocity()), 0.05F);
  for (const glm::vec3 knock : {glm::vec3(0.0F, 0.0F, 5.0F), glm::vec3(5.0F, 0.0F, 0.0F)}) {
    const glm::vec3 before = car->WorldPosition();
    body->SetVelocity(knock);
    Steps(100);
    const glm::vec3 moved = car->WorldPosition() - before;
    EXPECT_GT(glm::dot(moved, glm::normalize(knock)), 0.3F) << "slid along the knock";
    EXPECT_LT(glm::length(moved), 2.0F) << "came to rest";
    EXPECT_LT(glm::length(body->velocity()), 0.05F);
  }
}

TEST_F(Traffic, StopsShortOfThePlayersTruckAndNeverDrivesThroughIt) {
  CarPath& path = Road(-300.0F, 900.0F, 0.002F, TrafficFlow::Forward);
  const auto placed = path.Spawn();
  ASSERT_FALSE(placed.empty());
  GameObject* car = placed.front();  // the first along the road; any other is far beyond
  // The truck stands across the lane 120 m ahead.
  GameObject* truck = engine.FindPath(physics_test_scene::kTruck);
  const float laneZ = path.points.front().z - path.laneOffset;
  const float truckX = car->WorldPosition().x + 120.0F;
  truck->GetComponent<Rigidbody>()->Teleport({truckX, 0.0F, laneZ},
                                             glm::angleAxis(1.5708F, glm::vec3(0, 1, 0)));
  float closest = 1e9F;
  for (int i = 0; i < 1500; ++i) {
    Steps(1);
    closest = std::min(closest, truckX - car->WorldPosition().x);
  }
  const float carHalf = TrafficVehicleTemplate{}.length * 0.5F;
  const float truckHalfWidth = 1.25F;
  EXPECT_GT(closest, carHalf + truckHalfWidth + 1.0F) << "kept a gap";
  EXPECT_LT(closest, carHalf + truckHalfWidth + 12.0F) << "came up close";
  EXPECT_LT(glm::length(car->GetComponent<Rigidbody>()->velocity()), 0.5F);
}

TEST_F(Traffic, StopsBehindATruckStandingInItsLaneOnAStraightAndRoundABend) {
  struct Case {
    const char* where;
    bool bend;         // the road turns left on a 16 m arc before the truck
    float truckAhead;  // metres along the lane from the car to the truck's middle
    float truckAside;  // the truck's middle from the lane's, to the road's centre (m)
  };
  const Case cases[] = {
      {"in the lane on a straight", false, 90.0F, 0.0F},
      {"on the centre line, half in the lane", false, 90.0F, 1.9F},
      {"just round a bend", true, 130.0F, 0.0F},
      {"round a bend, half in the lane", true, 130.0F, 1.9F},
  };
  GameObject* truck = engine.FindPath(physics_test_scene::kTruck);
  Rigidbody* truckBody = truck->GetComponent<Rigidbody>();
  float z = -300.0F;
  for (const Case& c : cases) {
    GameObject& road = engine.CreateObject("Road");
    auto& path = road.AddComponent<CarPath>();
    path.flow = TrafficFlow::Forward;
    path.points = {{-500, 0, z}, {-400, 0, z}};
    if (c.bend) {
      for (int i = 1; i <= 8; ++i) {
        const float a = 1.5708F * static_cast<float>(i) / 8.0F;
        path.points.emplace_back(-400.0F + 16.0F * std::sin(a), 0.0F,
                                 z + 16.0F - 16.0F * std::cos(a));
      }
      path.points.emplace_back(-384.0F, 0.0F, z + 116.0F);
    } else {
      path.points.emplace_back(-300.0F, 0.0F, z);
    }
    const auto lane = path.BuildLanes().front();
    GameObject& car = engine.CreateObject("Car");
    car.SetActive(false);
    car.SetWorldPosition(lane->PointAt(10.0F));
    car.SetWorldRotation(QuatFromEulerDegrees({0.0F, 90.0F, 0.0F}));
    BuildTrafficVehicle(car, TrafficVehicleTemplate{}, lane, 10.0F);
    car.SetActive(true);
    const float truckS = 10.0F + c.truckAhead;
    const glm::vec3 dir = lane->DirectionAt(truckS);
    const glm::vec3 toCentre(-dir.z, 0.0F, dir.x);  // left of travel, towards the centre line
    const glm::vec3 parked = lane->PointAt(truckS) + toCentre * c.truckAside;
    truckBody->Teleport(parked, glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0, 1, 0)));
    truckBody->SetVelocity(glm::vec3(0.0F));
    Steps(50);
    const glm::vec3 settled = truck->WorldPosition();
    float pushed = 0.0F;
    for (int i = 0; i < 1500; ++i) {  // 30 s
      Steps(1);
      pushed = std::max(pushed, glm::length(truck->WorldPosition() - settled));
    }
    EXPECT_LT(pushed, 0.05F) << c.where << ": the car touched the truck";
    EXPECT_LT(glm::length(car.GetComponent<Rigidbody>()->velocity()), 0.3F) << c.where;
    // The truck stands square to the world, so its box is its footprint.
    btVector3 low;
    btVector3 high;
    truckBody->bullet()->getAabb(low, high);
    const glm::vec3 bumper = car.WorldPosition() + dir * (TrafficVehicleTemplate{}.length * 0.5F);
    const float gap = c.bend ? low.z() - bumper.z : low.x() - bumper.x;
    EXPECT_GT(gap, 1.0F) << c.where;
    EXPECT_LT(gap, 12.0F) << c.where << ": came up close";
    engine.Destroy(car);
    engine.Destroy(road);
    z += 200.0F;
  }
}

// Traffic never stops inside a junction box: with the truck standing across its lane in the
// box or just beyond it, a car waits at the box's mouth (where the truck can get past it);
// with room beyond the box it drives through and stops behind the truck.
TEST_F(Traffic, WaitsAtTheMouthOfAJunctionBoxItCouldNotClear) {
  struct Case {
    const char* where;
    float truckAt;  // metres along the lane from the box's centre to the truck's middle
    bool waitsAtMouth;
  };
  constexpr float kBoxAt = 110.0F;  // along the lane
  constexpr float kRadius = 15.0F;
  const Case cases[] = {
      {"in the middle of the box", 0.0F, true},
      {"just beyond the box", kRadius + 4.0F, true},
      {"with room beyond the box", kRadius + 25.0F, false},
  };
  GameObject* truck = engine.FindPath(physics_test_scene::kTruck);
  Rigidbody* truckBody = truck->GetComponent<Rigidbody>();
  float z = -300.0F;
  for (const Case& c : cases) {
    GameObject& road = engine.CreateObject("Road");
    auto& path = road.AddComponent<CarPath>();
    path.flow = TrafficFlow::Forward;
    path.points = {{-500, 0, z}, {-200, 0, z}};
    path.junctions = {{glm::vec3(-500.0F + kBoxAt, 0.0F, z), kRadius}};
    const auto lane = path.BuildLanes().front();
    GameObject& car = engine.CreateObject("Car");
    car.SetActive(false);
    car.SetWorldPosition(lane->PointAt(10.0F));
    car.SetWorldRotation(QuatFromEulerDegrees({0.0F, 90.0F, 0.0F}));
    BuildTrafficVehicle(car, TrafficVehicleTemplate{}, lane, 10.0F);
    car.SetActive(true);
    truckBody->Teleport(lane->PointAt(kBoxAt + c.truckAt),
                        glm::angleAxis(0.0F, glm::vec3(0, 1, 0)));  // across the lane
    truckBody->SetVelocity(glm::vec3(0.0F));
    Steps(1500);  // 30 s
    EXPECT_LT(glm::length(car.GetComponent<Rigidbody>()->velocity()), 0.3F) << c.where;
    const float bumper = car.WorldPosition().x + TrafficVehicleTemplate{}.length * 0.5F + 500.0F;
    // Where the lane, beside the road's centre line, crosses into the box.
    const float mouth = kBoxAt - std::sqrt(kRadius * kRadius - path.laneOffset * path.laneOffset);
    if (c.waitsAtMouth) {
      EXPECT_LE(bumper, mouth) << c.where << ": stopped inside the box";
      EXPECT_GT(bumper, mouth - 6.0F) << c.where << ": came up to the mouth";
    } else {
      EXPECT_GT(bumper, kBoxAt + kRadius) << c.where << ": drove through the box";
      EXPECT_LT(bumper, kBoxAt + c.truckAt - 1.0F) << c.where;
    }
    engine.Destroy(car);
    engine.Destroy(road);
    Steps(1);
    z += 200.0F;
  }
}

// Vehicles driving one behind the other keep going through a box: only something standing
// in it, or just beyond, holds them at its mouth.
TEST_F(Traffic, AQueueDrivingThroughAJunctionBoxKeepsGoing) {
  GameObject& road = engine.CreateObject("Road");
  road.SetActive(false);
  auto& path = road.AddComponent<CarPath>();
  path.flow = TrafficFlow::Forward;
  path.closed = true;
  path.points = {{-450, 0, -350}, {-250, 0, -350}, {-250, 0, -250}, {-450, 0, -250}};
  path.junctions = {{glm::vec3(-350.0F, 0.0F, -350.0F), 15.0F},
                    {glm::vec3(-350.0F, 0.0F, -250.0F), 15.0F}};
  path.density = 1.0F / 25.0F;
  path.templates = {TrafficVehicleTemplate{}};
  road.SetActive(true);
  const auto placed = path.Spawn();
  ASSERT_GE(placed.size(), 8U);
  Steps(300);  // up to speed
  float slowest = 1e9F;
  for (int i = 0; i < 1000; ++i) {
    Steps(1);
    for (GameObject* v : placed) {
      slowest = std::min(slowest, glm::length(v->GetComponent<Rigidbody>()->velocity()));
    }
  }
  EXPECT_GT(slowest, 3.0F) << "a vehicle stood still at a box with nothing standing in it";
}

// A trailer goes with the vehicle that towed it: once that vehicle is removed (the toggle
// volume removes what leaves it, and a trailer leaves after its vehicle) the trailer does
// not stay behind as a standing obstacle in the lane.
TEST_F(Traffic, ATrailerWhoseVehicleIsRemovedGoesToo) {
  CarPath& path = Road(-300.0F, 600.0F, 0.002F, TrafficFlow::Forward);
  path.templates.front().trailerLength = 10.0F;
  const auto placed = path.Spawn();
  ASSERT_GE(placed.size(), 2U);
  ASSERT_NE(placed[1]->GetComponent<TrailerParent>(), nullptr);
  const ObjectRef trailer(placed[1]);
  Steps(100);
  ASSERT_NE(trailer.get(), nullptr) << "towed along";
  engine.Destroy(*placed[0]);
  Steps(5);
  EXPECT_EQ(trailer.get(), nullptr);
}

TEST_F(Traffic, SwitchedOffTrafficIsInert) {
  CarPath& path = Road(-300.0F, 400.0F, 0.02F);
  path.spawnSwitchedOn = false;
  path.templates.front().trailerLength = 7.0F;
  const auto placed = path.Spawn();
  ASSERT_FALSE(placed.empty());
  std::vector<glm::vec3> before;
  for (GameObject* v : placed) {
    before.push_back(v->WorldPosition());
  }
  // A heavy crate dropped on the first one neither moves it nor finds a car body.
  GameObject& crate = engine.CreateObject("Crate");
  crate.SetActive(false);
  crate.local().position = placed.front()->WorldPosition() + glm::vec3(0, 4, 0);
  crate.AddComponent<Rigidbody>().SetMass(2000.0F);
  crate.AddComponent<BoxCollider>().size = glm::vec3(1.0F);
  crate.SetActive(true);
  Steps(300);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    GameObject* v = placed[i];
    EXPECT_LT(glm::length(v->WorldPosition() - before[i]), 1e-4F) << v->name();
    EXPECT_TRUE(v->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(v->GetComponent<CapsuleCollider>()->registered());
    GameObject* body = v->FindChild(kTrafficBodyName);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->activeInHierarchy());
    EXPECT_FALSE(body->GetComponent<BoxCollider>()->registered());
    for (Component* c : {static_cast<Component*>(v->GetComponent<TrafficWheels>()),
                         static_cast<Component*>(v->GetComponent<PathFollower>()),
                         static_cast<Component*>(v->GetComponent<TrafficMover>()),
                         static_cast<Component*>(v->GetComponent<TrafficAIDriver>()),
                         static_cast<Component*>(v->GetComponent<TrailerHitch>()),
                         static_cast<Component*>(v->GetComponent<TrailerParent>())}) {
      if (c != nullptr) {
        EXPECT_FALSE(c->enabled()) << v->name() << " " << c->TypeName();
      }
    }
  }
  // Switched on, the same vehicle drives off on its car body (once the crate is off its roof:
  // a car does not drive away from under two tonnes).
  engine.Destroy(crate);
  SwitchTrafficVehicle(*placed.front(), true);
  Steps(200);
  EXPECT_GT(glm::length(placed.front()->WorldPosition() - before.front()), 5.0F);
  EXPECT_FALSE(placed.front()->GetComponent<CapsuleCollider>()->registered());
  EXPECT_TRUE(
      placed.front()->FindChild(kTrafficBodyName)->GetComponent<BoxCollider>()->registered());
}

struct Seen : Component {
  BV_COMPONENT(Seen)
  void OnTriggerEnter(GameObject& other) override { count += other.CompareTag("TToggle") ? 1 : 0; }
  int count = 0;
};

TEST_F(Traffic, AMovingTriggerFindsParkedTraffic) {
  CarPath& path = Road(-300.0F, 400.0F, 0.02F, TrafficFlow::Forward);
  path.spawnSwitchedOn = false;
  path.templates.front().decorate = [](GameObject& v) { v.AddComponent<Seen>(); };
  const auto placed = path.Spawn();
  ASSERT_GE(placed.size(), 4U);
  GameObject& volume = engine.CreateObject("TrafficToggleVolume");
  volume.SetActive(false);
  volume.SetTag("TToggle");
  volume.local().position = {-520, 0, -300};
  auto& box = volume.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = {60, 10, 40};
  volume.SetActive(true);
  for (int i = 0; i < 400; ++i) {
    volume.local().position.x += 1.0F;  // sweeps 400 m of road
    Steps(1);
  }
  for (GameObject* v : placed) {
    EXPECT_EQ(v->GetComponent<Seen>()->count, 1) << v->name();
  }
}

}  // namespace
}  // namespace bv::test

namespace bv::test {
namespace {

struct Toggle : Component {
  BV_COMPONENT(Toggle)
  void OnTriggerEnter(GameObject& other) override {
    if (other.CompareTag("TToggle")) {
      ++enters;
      SwitchTrafficVehicle(gameObject(), true);  // as the game's toggle does
    }
  }
  void OnTriggerExit(GameObject& other) override { exits += other.CompareTag("TToggle") ? 1 : 0; }
  int enters = 0;
  int exits = 0;
};

TEST_F(Traffic, SwitchingOnInsideTheVolumeKeepsItInside) {
  CarPath& path = Road(-300.0F, 400.0F, 0.01F, TrafficFlow::Forward);
  path.spawnSwitchedOn = false;
  path.templates.front().decorate = [](GameObject& v) { v.AddComponent<Toggle>(); };
  const auto placed = path.Spawn();
  ASSERT_FALSE(placed.empty());
  GameObject* car = placed.front();
  GameObject& volume = engine.CreateObject("TrafficToggleVolume");
  volume.SetActive(false);
  volume.SetTag("TToggle");
  volume.local().position = car->WorldPosition();
  auto& box = volume.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = {200, 10, 40};
  volume.SetActive(true);
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    volume.local().position.x = car->WorldPosition().x;  // the volume follows the traffic here
  }
  auto* toggle = car->GetComponent<Toggle>();
  EXPECT_EQ(toggle->enters, 1);
  EXPECT_EQ(toggle->exits, 0) << "the switch from capsule to car body is not a leave";
  EXPECT_FALSE(car->GetComponent<Rigidbody>()->isKinematic());
}

}  // namespace
}  // namespace bv::test

namespace bv::test {
namespace {

// Far from the player a car comes round a bend onto one standing in its lane at mid-bend
// and must stop behind it: its look has to follow the lane round the bend, a look straight
// along its heading leaves the lane and finds the standing car only once the two touch
// (there are no contacts between far cars to stop them).
TEST_F(Traffic, FarTrafficStopsBehindACarStandingRoundABend) {
  GameObject& focus = engine.CreateObject("Focus");
  focus.local().position = {0, 0, 400};  // far beyond every road here
  focus.AddComponent<TrafficFocus>();
  const TrafficVehicleTemplate car;
  float z = -300.0F;
  for (const float radius : {40.0F, 60.0F, 80.0F}) {
    SCOPED_TRACE("bend of " + std::to_string(radius) + " m");
    // 100 m straight along +X, a quarter turn to the left, 100 m on along +Z.
    GameObject& road = engine.CreateObject("Road");
    auto& path = road.AddComponent<CarPath>();
    path.flow = TrafficFlow::Forward;
    path.points = {{-500, 0, z}, {-400, 0, z}};
    for (int i = 1; i <= 16; ++i) {
      const float a = 1.5708F * static_cast<float>(i) / 16.0F;
      path.points.emplace_back(-400.0F + radius * std::sin(a), 0.0F,
                               z + radius - radius * std::cos(a));
    }
    path.points.emplace_back(-400.0F + radius, 0.0F, z + radius + 100.0F);
    const auto lane = path.BuildLanes().front();
    const auto place = [&](const char* name, float s) -> GameObject& {
      GameObject& v = engine.CreateObject(name);
      v.SetActive(false);
      v.SetWorldPosition(lane->PointAt(s));
      const glm::vec3 dir = lane->DirectionAt(s);
      v.SetWorldRotation(glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0, 1, 0)));
      BuildTrafficVehicle(v, car, lane, s);
      v.SetActive(true);
      return v;
    };
    const float midBend =
        lane->Project({-400.0F + radius * 0.7071F, 0.0F, z + radius - radius * 0.7071F});
    GameObject& standing = place("Standing", midBend);
    standing.GetComponent<TrafficAIDriver>()->targetSpeed = 0.0F;
    GameObject& coming = place("Coming", 20.0F);
    float closest = 1e9F;
    for (int i = 0; i < 1500; ++i) {  // 30 s
      Steps(1);
      closest = std::min(closest, glm::length(standing.WorldPosition() - coming.WorldPosition()));
    }
    EXPECT_TRUE(coming.GetComponent<Rigidbody>()->isDistant());
    EXPECT_LT(glm::length(coming.GetComponent<Rigidbody>()->velocity()), 0.3F) << "stopped";
    EXPECT_GT(closest, car.length + 2.0F) << "kept a gap between the bumpers";
    EXPECT_LT(closest, car.length + 12.0F) << "came up close";
    engine.Destroy(coming);
    engine.Destroy(standing);
    engine.Destroy(road);
    z += 200.0F;
  }
}

// Far traffic has no contacts with other far traffic, and switched-off traffic is seen by
// nothing but the toggle volume: a car leaving the volume drives into the space of one that
// stands switched off beyond its edge, and the volume, moving on, may switch that one on while
// the two are overlapped. Here the car comes up behind the truck standing across its lane and
// stops right where a switched-off one stands. Coming back near the player, the pair must not
// meet overlapped (contacts between them would fling them); once the truck has gone, the one
// ahead drives off first and the other follows at a distance.
TEST_F(Traffic, AnOverlappedFarPairComesApartBeforeItsContactsResume) {
  GameObject& focus = engine.CreateObject("Focus");
  focus.local().position = {0, 0, 400};  // 700 m from the road: all far
  focus.AddComponent<TrafficFocus>();
  CarPath& path = Road(-300.0F, 900.0F, 0.0F, TrafficFlow::Forward);
  const auto lane = path.BuildLanes().front();
  const float laneZ = lane->PointAt(0.0F).z;
  const auto place = [&](const char* name, float s) -> GameObject& {
    GameObject& car = engine.CreateObject(name);
    car.SetActive(false);
    car.SetWorldPosition(lane->PointAt(s));
    car.SetWorldRotation(QuatFromEulerDegrees({0.0F, 90.0F, 0.0F}));
    BuildTrafficVehicle(car, TrafficVehicleTemplate{}, lane, s);
    car.SetActive(true);
    return car;
  };
  GameObject* truck = engine.FindPath(physics_test_scene::kTruck);
  Rigidbody* truckBody = truck->GetComponent<Rigidbody>();
  const glm::vec3 parked = lane->PointAt(160.0F);
  truckBody->Teleport(parked, glm::angleAxis(0.0F, glm::vec3(0, 1, 0)));  // across the lane
  GameObject& behind = place("Behind", 20.0F);
  Steps(1250);  // 25 s
  ASSERT_LT(glm::length(behind.GetComponent<Rigidbody>()->velocity()), 0.05F);
  // A switched-off car stood a little ahead of where it stopped.
  const float stopped = lane->Project(behind.WorldPosition());
  GameObject& ahead = place("Ahead", stopped + 1.5F);
  SwitchTrafficVehicle(ahead, false);
  Steps(5);
  SwitchTrafficVehicle(ahead, true);
  const auto apart = [&] { return ahead.WorldPosition().x - behind.WorldPosition().x; };
  ASSERT_LT(std::abs(apart()), 2.0F);
  // The player comes near while the truck still holds them up; then the truck drives off.
  Steps(50);
  float worstSpeed = 0.0F;
  float worstSide = 0.0F;
  for (int i = 0; i < 1000; ++i) {  // 20 s
    focus.local().position = behind.WorldPosition() + glm::vec3(0.0F, 0.0F, 20.0F);
    if (i == 250) {
      truckBody->Teleport(parked + glm::vec3(0.0F, 0.0F, 400.0F), truck->WorldRotation());
    }
    Steps(1);
    for (GameObject* car : {&ahead, &behind}) {
      worstSpeed = std::max(worstSpeed, glm::length(car->GetComponent<Rigidbody>()->velocity()));
      worstSide = std::max(worstSide, std::abs(car->WorldPosition().z - laneZ));
    }
  }
  EXPECT_LT(worstSpeed, 15.0F) << "flung";
  EXPECT_LT(worstSide, 0.5F) << "pushed off the lane";
  EXPECT_GT(apart(), TrafficVehicleTemplate{}.length + 1.0F) << "the one ahead went first";
  EXPECT_FALSE(ahead.GetComponent<Rigidbody>()->isDistant());
  EXPECT_FALSE(behind.GetComponent<Rigidbody>()->isDistant());
}

}  // namespace
}  // namespace bv::test
