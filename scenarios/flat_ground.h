#pragma once

#include <cstdint>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

// Flat ground and stepping for the small driving scenes of tests and benchmarks.
namespace bv::scenarios {

/// Makes `ground` a flat floor at y = 0 reaching `halfX` and `halfZ` metres either side of the
/// world origin: two triangles of a mesh collider, as the game's roads are (the wheel rays of
/// a truck lose precision on one huge box and the tyres hop).
inline MeshCollider& AddFlatGround(GameObject& ground, float halfX, float halfZ) {
  auto& mesh = ground.AddComponent<MeshCollider>();
  mesh.vertices = {{-halfX, 0, -halfZ}, {halfX, 0, -halfZ}, {halfX, 0, halfZ}, {-halfX, 0, halfZ}};
  mesh.indices = {0, 2, 1, 0, 3, 2};
  return mesh;
}

/// Runs frames of `frameSeconds` on `clock` until exactly `steps` more physics steps of
/// `world` have run (one per frame at the physics step of 0.02 s).
inline void RunPhysicsSteps(VirtualClock& clock, Engine& engine, const PhysicsWorld& world,
                            int steps, double frameSeconds = 0.02) {
  const auto target = world.stats().steps + static_cast<std::uint64_t>(steps);
  while (world.stats().steps < target) {
    clock.Advance(frameSeconds);
    engine.RunFrame();
  }
}

}  // namespace bv::scenarios
