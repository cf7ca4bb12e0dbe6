#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/mesh.h"

namespace bv {

/// Heights (metres) on a regular grid of `width`×`depth` samples, `cellSize` metres apart,
/// sample (0, 0) at the grid's origin and x, z growing with the indices.
struct HeightMap {
  int width = 0;
  int depth = 0;
  float cellSize = 1.0F;
  std::vector<float> heights;

  float At(int x, int z) const;
  /// Bilinear height at a point of the grid's own plane (metres from its origin); edges
  /// are extended outside.
  float Sample(float x, float z) const;
};

/// Rolling hills from value noise: `octaves` layers, the first `amplitude` metres high with
/// features `wavelength` metres wide. The same seed gives the same land.
HeightMap NoiseHeightMap(int width, int depth, float cellSize, float amplitude, float wavelength,
                         int octaves, std::uint32_t seed);

struct TerrainColours {
  glm::vec4 low{0.33F, 0.52F, 0.24F, 1.0F};
  glm::vec4 high{0.45F, 0.50F, 0.30F, 1.0F};
  glm::vec4 steep{0.48F, 0.44F, 0.38F, 1.0F};
  /// Heights (metres) between which `low` turns into `high`.
  float lowHeight = 0.0F;
  float highHeight = 30.0F;
};

/// A smooth-shaded terrain mesh of the map, every `step`-th sample (a coarser level of
/// detail for larger steps), placed with its origin at `origin`. Normals come from the
/// height differences, so hills shade softly; steep faces take the rock colour.
std::shared_ptr<Mesh> BuildTerrainMesh(const HeightMap& map, const glm::vec3& origin, int step = 1,
                                       const TerrainColours& colours = {});

}  // namespace bv
