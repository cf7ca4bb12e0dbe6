/*
 * Makes height grids from layered noise, reads heights out of them and turns them into a shaded
 * triangle mesh. Reads go through HeightMap::At, which clamps indices to the grid, so Sample and
 * BuildTerrainMesh can ask for neighbours beyond the border without checks of their own.
 */
#include "platform/render/terrain_mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/render/mesh_builder.h"

namespace bv {

// Gives 0 for a map without size or with fewer heights than its size calls for. Indices outside
// repeat the nearest border sample.
float HeightMap::At(int x, int z) const {
  if (width <= 0 || depth <= 0 || heights.size() < static_cast<std::size_t>(width) * depth) {
    return 0.0F;
  }
  x = std::clamp(x, 0, width - 1);
  z = std::clamp(z, 0, depth - 1);
  return heights[static_cast<std::size_t>(z) * width + x];
}

float HeightMap::Sample(float x, float z) const {
  const float gx = x / cellSize;
  const float gz = z / cellSize;
  // Rounding down, not towards zero, keeps the fraction within 0 to 1 left of the origin too. With
  // 2 m cells, x = 3 gives gx 1.5: halfway between samples 1 and 2.
  const int x0 = static_cast<int>(std::floor(gx));
  const int z0 = static_cast<int>(std::floor(gz));
  const float fx = gx - static_cast<float>(x0);
  const float fz = gz - static_cast<float>(z0);
  const float a = At(x0, z0) + (At(x0 + 1, z0) - At(x0, z0)) * fx;
  const float b = At(x0, z0 + 1) + (At(x0 + 1, z0 + 1) - At(x0, z0 + 1)) * fx;
  return a + (b - a) * fz;
}

namespace {

// Scrambles the lattice point and seed with wrapping unsigned arithmetic, so the result repeats
// exactly. The low 24 bits fit a float without rounding and are scaled to 0..1, both ends
// included.
float Hash(int x, int z, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393U +
                    static_cast<std::uint32_t>(z) * 668265263U + seed * 2246822519U;
  h = (h ^ (h >> 13)) * 1274126177U;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float ValueNoise(float x, float z, std::uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x));
  const int z0 = static_cast<int>(std::floor(z));
  float fx = x - static_cast<float>(x0);
  float fz = z - static_cast<float>(z0);
  // Eases the fraction so the slope is zero at lattice points and cells join without a crease:
  // 0.25 becomes 0.15625.
  fx = fx * fx * (3.0F - 2.0F * fx);
  fz = fz * fz * (3.0F - 2.0F * fz);
  const float a = Hash(x0, z0, seed) + (Hash(x0 + 1, z0, seed) - Hash(x0, z0, seed)) * fx;
  const float b =
      Hash(x0, z0 + 1, seed) + (Hash(x0 + 1, z0 + 1, seed) - Hash(x0, z0 + 1, seed)) * fx;
  return a + (b - a) * fz;
}

}  // namespace

HeightMap NoiseHeightMap(int width, int depth, float cellSize, float amplitude, float wavelength,
                         int octaves, std::uint32_t seed) {
  HeightMap map;
  // At least two samples each way, the least from which BuildTerrainMesh can make a face.
  map.width = std::max(width, 2);
  map.depth = std::max(depth, 2);
  map.cellSize = cellSize > 0.0F ? cellSize : 1.0F;
  map.heights.resize(static_cast<std::size_t>(map.width) * map.depth);
  const float freq0 = 1.0F / std::max(wavelength, 1e-3F);
  for (int z = 0; z < map.depth; ++z) {
    for (int x = 0; x < map.width; ++x) {
      float h = 0.0F;
      float amp = amplitude;
      float freq = freq0;
      // Each octave has half the height and half the wavelength of the one before, with its own
      // seed. Amplitude 8 with three octaves stays within 8 + 4 + 2 = 14.
      for (int o = 0; o < octaves; ++o) {
        h += amp * ValueNoise(static_cast<float>(x) * map.cellSize * freq,
                              static_cast<float>(z) * map.cellSize * freq,
                              seed + static_cast<std::uint32_t>(o) * 101U);
        amp *= 0.5F;
        freq *= 2.0F;
      }
      map.heights[static_cast<std::size_t>(z) * map.width + x] = h;
    }
  }
  return map;
}

std::shared_ptr<Mesh> BuildTerrainMesh(const HeightMap& map, const glm::vec3& origin, int step,
                                       const TerrainColours& colours) {
  MeshBuilder b("Terrain");
  step = std::max(step, 1);
  if (map.width < 2 || map.depth < 2) {
    return b.Build();
  }
  // Width 10 with step 4 gives columns at samples 0, 4 and 8; the mesh reaches the last sample
  // only when width - 1 is a multiple of step.
  const int nx = (map.width - 1) / step + 1;
  const int nz = (map.depth - 1) / step + 1;
  const float d = map.cellSize * static_cast<float>(step);
  for (int iz = 0; iz < nz; ++iz) {
    for (int ix = 0; ix < nx; ++ix) {
      const int x = ix * step;
      const int z = iz * step;
      const float h = map.At(x, z);
      const float dx = map.At(x + step, z) - map.At(x - step, z);
      const float dz = map.At(x, z + step) - map.At(x, z - step);
      // The two neighbours lie 2d apart, so the slope is dx / 2d; multiplying through by 2d avoids
      // the division.
      const glm::vec3 n = glm::normalize(glm::vec3(-dx, 2.0F * d, -dz));
      const float t = std::clamp(
          (h - colours.lowHeight) / std::max(colours.highHeight - colours.lowHeight, 1e-3F), 0.0F,
          1.0F);
      glm::vec4 c = colours.low + (colours.high - colours.low) * t;
      // Rock begins to show at a normal y of 0.85, a slope of about 32 degrees, and is complete at
      // 0.65, about 49 degrees.
      const float steep = std::clamp((0.85F - n.y) / 0.2F, 0.0F, 1.0F);
      c = c + (colours.steep - c) * steep;
      b.SmoothVertex(origin + glm::vec3(static_cast<float>(x) * map.cellSize, h,
                                        static_cast<float>(z) * map.cellSize),
                     n, c, glm::vec2(static_cast<float>(x), static_cast<float>(z)));
    }
  }
  for (int iz = 0; iz + 1 < nz; ++iz) {
    for (int ix = 0; ix + 1 < nx; ++ix) {
      // Matches the row-by-row order in which the vertices were added above.
      const auto i = static_cast<std::uint32_t>(iz * nx + ix);
      const auto right = i + 1;
      const auto up = i + static_cast<std::uint32_t>(nx);
      // Counter-clockwise seen from above (+y).
      b.Index(i, up, right);
      b.Index(right, up, up + 1);
    }
  }
  return b.Build();
}

}  // namespace bv
