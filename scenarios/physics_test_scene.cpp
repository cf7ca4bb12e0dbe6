/*
 * Builds the test world in code, with a helper for each part that adds its root objects to the
 * scene. The ground comes first, because the builder reaches the engine through it to install the
 * vehicle services before the truck and the traffic are made. The options affect the trailer and
 * the traffic; the rest of the world is fixed.
 */
#include "scenarios/physics_test_scene.h"

#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/traffic/car_path.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/player_vehicle.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/truck_template.h"
#include "platform/vehicle/vehicle_registry.h"

namespace bv {

namespace names = physics_test_scene;

namespace {

void Ground(Scene& scene) {
  // A mesh of 40 m cells rather than one huge box: ray and contact tests against a box
  // a kilometre wide lose centimetres, which the wheel rays feel as a bumpy road.
  GameObject& g = scene.CreateRoot(std::string(names::kGround));
  g.SetTag("Road");
  auto& mesh = g.AddComponent<MeshCollider>();
  constexpr int kCells = 50;
  constexpr float kCell = 40.0F;
  // Half of 50 * 40 m, so the ground reaches from -1000 to 1000 on both axes and the runway along
  // +Z ends at its edge.
  constexpr float kHalf = kCells * kCell * 0.5F;
  // 51 by 51 vertices bound 50 by 50 cells. They are stored row by row, so the vertex (r, c) has
  // the index r * 51 + c.
  for (int r = 0; r <= kCells; ++r) {
    for (int c = 0; c <= kCells; ++c) {
      mesh.vertices.emplace_back(c * kCell - kHalf, 0.0F, r * kCell - kHalf);
    }
  }
  for (int r = 0; r < kCells; ++r) {
    for (int c = 0; c < kCells; ++c) {
      const auto i = static_cast<std::uint32_t>(r * (kCells + 1) + c);
      const auto below = i + static_cast<std::uint32_t>(kCells + 1);
      // Cell (0, 0) gives the triangles 0, 51, 1 and 1, 51, 52. Keep this order: it makes both
      // normals point up.
      mesh.indices.insert(mesh.indices.end(), {i, below, i + 1, i + 1, below, below + 1});
    }
  }
}

void Ramp(Scene& scene) {
  // 12 m long, rising 2 m: about 10 degrees, off to the left of the runway.
  GameObject& r = scene.CreateRoot(std::string(names::kRamp));
  r.SetTag("Road");
  r.local().position = {-40.0F, 0.5F, 30.0F};
  // The tilt lifts the +Z end. The top face starts at about 0.5 - 0.99 + 0.49 = 0, level with the
  // ground, and ends near 1.98, so wheels meet no step at the foot.
  r.local().rotation = QuatFromEulerDegrees({-9.5F, 0.0F, 0.0F});
  r.AddComponent<BoxCollider>().size = {6.0F, 1.0F, 12.0F};
}

void TriggerBox(Scene& scene) {
  GameObject& t = scene.CreateRoot(std::string(names::kTriggerBox));
  t.SetTag("checkpoint");
  t.local().position = {0.0F, 2.0F, 40.0F};
  auto& box = t.AddComponent<BoxCollider>();
  // Around its centre at y 2 the box covers x -5 to 5, y 0 to 4 and z 39 to 41, so it stands on
  // the ground across the runway.
  box.size = {10.0F, 4.0F, 2.0F};
  box.isTrigger = true;
}

void TerrainPatch(Scene& scene) {
  GameObject& t = scene.CreateRoot(std::string(names::kTerrain));
  t.SetTag("Terrain");
  t.local().position = {70.0F, 0.0F, 0.0F};
  auto& field = t.AddComponent<TerrainCollider>();
  field.columns = 33;
  field.rows = 33;
  field.cellSize = 2.0F;
  for (int r = 0; r < field.rows; ++r) {
    for (int c = 0; c < field.columns; ++c) {
      // Counted in samples from the middle one (16, 16), not in metres. The middle is 3.1 high and
      // the corners fall to about 0.1, which keeps the patch above the flat ground.
      const float x = static_cast<float>(c) - 16.0F;
      const float z = static_cast<float>(r) - 16.0F;
      // A low hill in the middle of the patch.
      field.heights.push_back(3.0F * std::exp(-(x * x + z * z) / 60.0F) + 0.1F);
    }
  }
}

void TruckAndCamera(Scene& scene, const PhysicsTestSceneOptions& options) {
  HeavyTruckLayout truckLayout;
  SemiTrailerLayout trailerLayout;
  GameObject& truck = scene.CreateRoot(std::string(names::kTruck));
  truck.SetTag("Player");
  CarController& car = BuildHeavyTruck(truck, truckLayout);
  if (options.trailer) {
    GameObject& trailer = scene.CreateRoot(std::string(names::kTrailer));
    const glm::vec3 fifth = FifthWheelPosition(truckLayout, trailerLayout);
    const glm::vec3 kingpin = KingpinPosition(trailerLayout);
    // Brings the kingpin over the fifth wheel before the two are hitched: with the fifth wheel at
    // z -2 and the kingpin at z 4, the trailer would go to z -6.
    trailer.local().position = {0.0F, 0.0F, fifth.z - kingpin.z};
    BuildSemiTrailer(trailer, trailerLayout);
    HitchTrailer(trailer, car, kingpin, 60.0F);
  }
  GameObject& camera = scene.CreateRoot(std::string(names::kCamera));
  auto& follow = camera.AddComponent<FollowCamera>();
  follow.SetTarget(&truck);
  follow.SetDistance(14.0F);
  follow.SetHeight(5.0F);
  truck.AddComponent<PlayerVehicle>();
}

void TrafficLoop(Scene& scene, const PhysicsTestSceneOptions& options) {
  GameObject& loop = scene.CreateRoot(std::string(names::kTrafficLoop));
  // The loop then covers x -120 to 120 and z -250 to -150, behind the truck and clear of the
  // runway.
  loop.local().position = {0.0F, 0.0F, -200.0F};
  auto& path = loop.AddComponent<CarPath>();
  // A rectangle with rounded corners (radius 20 m, five points a corner).
  const float corners[4][3] = {{100, -30, 0}, {100, 30, 90}, {-100, 30, 180}, {-100, -30, 270}};
  // A row holds the corner's centre x and z and its first angle. The first corner runs from (100,
  // -50) to (120, -30) and the next begins at (120, 30), so the straight sides need no points of
  // their own.
  for (const auto& c : corners) {
    for (int k = 0; k <= 4; ++k) {
      const float a = (c[2] + 22.5F * static_cast<float>(k)) * 3.14159265F / 180.0F;
      path.points.emplace_back(c[0] + 20.0F * std::sin(a), 0.0F, c[1] - 20.0F * std::cos(a));
    }
  }
  path.closed = true;
  path.density = options.trafficDensity;
  path.spawnOnStart = options.trafficDensity > 0.0F;
  path.spawnSwitchedOn = options.trafficOn;
  TrafficVehicleTemplate car;
  car.name = "TrafficCar";
  TrafficVehicleTemplate van;
  van.name = "TrafficVan";
  van.length = 6.0F;
  van.height = 2.4F;
  van.mass = 3500.0F;
  van.cruiseSpeed = 40.0F;
  TrafficVehicleTemplate lorry;
  lorry.name = "TrafficLorry";
  lorry.length = 5.0F;
  lorry.width = 2.4F;
  lorry.height = 3.0F;
  lorry.mass = 7000.0F;
  lorry.cruiseSpeed = 35.0F;
  lorry.trailerLength = 8.0F;
  path.templates = {car, van, car, lorry};
}

}  // namespace

void BuildPhysicsTestScene(Scene& scene, const PhysicsTestSceneOptions& options) {
  Ground(scene);
  // Needs the ground to exist, since the engine is taken from it.
  InstallVehicles(scene.FindRoot(names::kGround)->engine());
  Ramp(scene);
  TriggerBox(scene);
  TerrainPatch(scene);
  TruckAndCamera(scene, options);
  TrafficLoop(scene, options);
}

void RegisterPhysicsTestScene(Engine& engine, const PhysicsTestSceneOptions& options) {
  InstallVehicles(engine);
  // The options are captured by value, because the scene may be built long after the caller's
  // object is gone.
  engine.RegisterScene(std::string(names::kSceneName),
                       [options](Scene& scene) { BuildPhysicsTestScene(scene, options); });
}

}  // namespace bv
