#pragma once

#include <string_view>

namespace bv {

class Engine;
class Scene;

/// Names of the test scene's objects.
namespace physics_test_scene {
inline constexpr std::string_view kSceneName = "PhysicsTest";
inline constexpr std::string_view kGround = "Ground";
inline constexpr std::string_view kRamp = "Ramp";
inline constexpr std::string_view kTriggerBox = "TriggerBox";
inline constexpr std::string_view kTerrain = "TerrainPatch";
inline constexpr std::string_view kTruck = "PlayerTruck";
inline constexpr std::string_view kTrailer = "Trailer";
inline constexpr std::string_view kCamera = "VehicleCamera";
inline constexpr std::string_view kTrafficLoop = "TrafficLoop";
/// The straight, clear road ahead of the truck runs along +Z for this many metres.
inline constexpr float kRunwayLength = 1000.0F;
}  // namespace physics_test_scene

struct PhysicsTestSceneOptions {
  /// With the trailer hitched behind the truck.
  bool trailer = true;
  /// Vehicles per metre of lane on the traffic loop (0 leaves it empty).
  float trafficDensity = 0.02F;
  /// Whether the traffic loop's vehicles start switched on.
  bool trafficOn = true;
};

/// A small world for tests, benchmarks and the viewer, with plain objects, transforms and
/// colliders only: flat ground (tag "Road"), a ramp, a trigger box across the runway
/// (tag "checkpoint"), a terrain patch (tag "Terrain"), the player truck (tag "Player",
/// registered as the player's vehicle with its engine off) with its trailer, the follow
/// camera and a traffic loop. Installs the physics world and vehicle registry if needed.
void BuildPhysicsTestScene(Scene& scene, const PhysicsTestSceneOptions& options = {});

/// Registers the scene under physics_test_scene::kSceneName.
void RegisterPhysicsTestScene(Engine& engine, const PhysicsTestSceneOptions& options = {});

}  // namespace bv
