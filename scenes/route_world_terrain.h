#pragma once

#include <vector>

#include "platform/render/terrain_mesh.h"
#include "scenes/route_world_layout.h"

namespace bv {

/// The land of the route world as heights on the layout's grid (sample (0, 0) at the
/// world's south-west corner, -size/2 on x and z): the natural land with the roads, junction
/// pads and yards cut or filled into it, a little below their surface so the road mesh
/// always lies on top. `widen` metres more of flat bed either side serve the coarse levels
/// of detail, whose long triangles would otherwise rise over the road's edge in cuttings.
HeightMap CarveRouteTerrain(const RouteWorldLayout& layout, float widen = 0.0F);

/// Deadly zones at the foot of the drops beside the roads of `land` (as carved): wherever the
/// land a little beyond the road's edge lies well below the road, a box on the ground out
/// there catches a truck that went over. None of them touches a road.
std::vector<RouteDeadlyZone> CliffZones(const RouteWorldLayout& layout, const HeightMap& land);

/// How far (metres) the land is kept below a road surface.
inline constexpr float kRoadBedDepth = 0.3F;

}  // namespace bv
