#pragma once

#include "platform/render/material.h"
#include "platform/render/terrain_mesh.h"
#include "scenes/route_world_layout.h"

namespace bv {

class Scene;

/// Dresses the route world under the root "Props": the harbour water, trees and rocks off
/// the roads, cranes and containers at the harbour, sheds at the town yards, signs at the
/// junctions, and a ring of distant mountains that stays round the camera just inside the
/// fog. Props are merged into a few meshes per block of land so they cost few draws.
void AddRouteWorldProps(Scene& scene, const RouteWorldLayout& layout, const HeightMap& land,
                        const MaterialPtr& material);

}  // namespace bv
