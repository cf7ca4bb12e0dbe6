#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/mesh.h"
#include "platform/render/mesh_builder.h"

namespace bv::assets {

/// Generated pieces of the route world. Metres; each faces +Z with its origin on the ground
/// under its middle unless said otherwise.

/// A guidance arrow hovering over the road: a fat chevron `length` metres long pointing
/// along +Z, with a dark rim so it reads against the sky.
MeshPtr GuidanceArrow(float length = 6.0F);

/// A square asphalt pad of `size` metres (junctions), its top at y = 0.
MeshPtr JunctionPad(float size);

/// A concrete yard of `size` (x, z) with a painted bay of `bay` (x, z) at its centre
/// (yellow hatched border, white lines), its top at y = 0.
MeshPtr Yard(glm::vec2 size, glm::vec2 bay);

/// The glowing outline of a stop bay (x, z metres) with corner posts, for one unlit
/// material: drawn only while its destination is active.
MeshPtr BayMarker(glm::vec2 bay);

/// A flat sea of `size` (x, z) at y = 0, in cells so it is culled and fogged like land.
MeshPtr WaterTile(float size);

/// Trees and rocks scattered round `points` (world metres, the ground height in y), all in
/// one mesh; `seed` varies their size and turn.
void AddTree(MeshBuilder& b, const glm::vec3& at, float scale, std::uint32_t seed);
void AddRock(MeshBuilder& b, const glm::vec3& at, float scale, std::uint32_t seed);

/// Harbour and town pieces, appended at `at` turned by `yawDegrees`.
void AddCrane(MeshBuilder& b, const glm::vec3& at, float yawDegrees);
void AddContainerStack(MeshBuilder& b, const glm::vec3& at, float yawDegrees, int columns,
                       int levels, std::uint32_t seed);
void AddWarehouse(MeshBuilder& b, const glm::vec3& at, float yawDegrees, glm::vec3 size,
                  const glm::vec4& walls, const glm::vec4& roof);

/// A ring of distant mountain silhouettes around the world: `radius` metres from the
/// centre, peaks up to `height`, `peaks` of them, as one low-poly mesh.
MeshPtr MountainRing(float radius, float height, int peaks, std::uint32_t seed);

}  // namespace bv::assets
