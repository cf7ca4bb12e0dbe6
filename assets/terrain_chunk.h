#pragma once

#include "platform/render/terrain_mesh.h"

namespace bv::assets {

/// The square of `cells` × `cells` cells of `land` whose first sample is (x0, z0): the
/// heights of one terrain chunk, its edge samples shared with the neighbouring chunks so the
/// pieces meet without cracks. The indices must lie inside `land`.
HeightMap TerrainChunk(const HeightMap& land, int x0, int z0, int cells);

}  // namespace bv::assets
