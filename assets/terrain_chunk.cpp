/*
 * Copies a square window of a larger height map into a map of its own, one z row after another.
 */
#include "assets/terrain_chunk.h"

namespace bv::assets {

HeightMap TerrainChunk(const HeightMap& land, int x0, int z0, int cells) {
  HeightMap part;
  part.width = cells + 1;
  part.depth = cells + 1;
  part.cellSize = land.cellSize;
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      part.heights.push_back(land.At(x0 + x, z0 + z));
    }
  }
  return part;
}

}  // namespace bv::assets
