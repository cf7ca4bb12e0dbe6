#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/material.h"
#include "platform/render/terrain_mesh.h"
#include "scenes/route_world_layout.h"

namespace bv {

class Scene;

/// Dresses the route world under the root "Props": the harbour water, trees and rocks off
/// the roads, cranes and containers at the harbour, sheds at the town yards, signs at the
/// junctions, and a ring of distant mountains that stays round the camera just inside the
/// fog. Props are merged into a few meshes per block of land so they cost few draws.
/// Where a town yard's shed or container stack stands: its middle on the ground plane (x, z)
/// and yaw in degrees, and `reach`, the radius about `at` that holds all of it (metres).
struct YardShedPlace {
  enum class Kind { BigWarehouse, SmallWarehouse, Containers };
  Kind kind = Kind::BigWarehouse;
  glm::vec2 at{0.0F};
  float yaw = 0.0F;
  float reach = 0.0F;
};

/// The sheds of the destination yard `node` (not at the harbour): each beside the side of the
/// yard it prefers, or turned to the next side round the yard where it stands clear of every
/// road; one with no clear side is left out.
std::vector<YardShedPlace> TownYardSheds(const RouteWorldLayout& layout, const RouteNode& node);

void AddRouteWorldProps(Scene& scene, const RouteWorldLayout& layout, const HeightMap& land,
                        const MaterialPtr& material);

}  // namespace bv
