#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "assets/route_trucks.h"
#include "platform/engine/game_object.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/truck_template.h"
#include "platform/vehicle/wheel_set.h"
#include "scenes/truck_materials.h"

// The pieces the route trucks, the showroom trucks and the training truck are built from, so
// the three kinds are drawn alike over the same bodies.
namespace bv::truck_parts {

/// A child `name` of `parent` at `at` (metres, in the parent's frame), turned by `rotation`.
GameObject& Part(GameObject& parent, const std::string& name, const glm::vec3& at,
                 const glm::quat& rotation = glm::quat(1.0F, 0.0F, 0.0F, 0.0F));

/// Draws `mesh` with `material` on `o`; lamps and beams pass `shadows` false.
MeshRenderer& Draw(GameObject& o, const MeshPtr& mesh, const MaterialPtr& material,
                   bool shadows = true);

/// How high the deck of a truck on `body` stands above the ground (metres): the wheels, the
/// suspension and the chassis.
float DeckTop(const HeavyTruckLayout& body);

/// `look` (a design's cab, bed and colours) fitted to the truck it is drawn over: the
/// chassis length and width, the deck height, the cab, the wheel size and mudguards over the
/// axles of `wheels`.
assets::RouteTruckLook FitLook(assets::RouteTruckLook look, const HeavyTruckLayout& body,
                               const std::vector<WheelConfig>& wheels);

/// The glowing lamps of `look` on `root`: the children "HeadLamps" and "BrakeLamps".
void AddLamps(GameObject& root, const assets::RouteTruckLook& look,
              const TruckMaterials& materials);

/// The spot lights "LampLeft" and "LampRight" under `headLight` that light the road at night
/// (the beam mesh only shows the cone), either side of the middle and tipped 8° down.
void AddHeadlightSpots(GameObject& headLight, const HeavyTruckLayout& body);

}  // namespace bv::truck_parts
