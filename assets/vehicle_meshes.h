#pragma once

#include <glm/vec4.hpp>

#include "platform/render/mesh.h"

namespace bv::assets {

/// Low-poly, flat-shaded, vertex-coloured vehicles and cargo. Every mesh faces +Z with its
/// origin on the ground under its middle; lengths in metres. Material colour multiplies the
/// vertex colours, so one white material serves them all (a tinted one repaints).

/// A tyre with a hub, axis along X, origin at the hub (it spins about it).
MeshPtr Wheel(float radius = 0.5F, float width = 0.35F);

struct CabStyle {
  glm::vec4 paint{0.85F, 0.15F, 0.12F, 1.0F};
  glm::vec4 trim{0.15F, 0.15F, 0.17F, 1.0F};
  glm::vec4 glass{0.25F, 0.35F, 0.45F, 1.0F};
  /// Six wheels (two rear axles) for the heavy tractors.
  bool tandem = true;
  /// Wheels are part of the mesh; leave them out when they spin on their own objects.
  bool withWheels = true;
};

/// A tractor unit: chassis, cab with windows, bumper, exhaust stacks, fifth wheel. About
/// 6.5 m long, 3.6 m high. Head- and brake-light faces are left out: see Lamps.
MeshPtr TruckCab(const CabStyle& style = {});

/// The lamp faces of a cab, for one glowing material: two headlights at the front and two
/// brake lights at the back.
MeshPtr HeadLamps();
MeshPtr BrakeLamps();

enum class TrailerKind { Flatbed, Box, Tanker, Logs, Container };

/// A semi-trailer of `length` metres (about 12) with its load; the kingpin sits at z = +length/2
/// - 1.
MeshPtr Trailer(TrailerKind kind, float length = 12.0F,
                const glm::vec4& colour = {0.75F, 0.75F, 0.78F, 1.0F});

/// The far level of detail of any vehicle: a body box of `size` over a dark wheel box,
/// 24 triangles.
MeshPtr VehicleLod(const glm::vec3& size, const glm::vec4& colour, float wheelRadius = 0.5F);

/// Loose cargo pieces.
MeshPtr Log(float length = 6.0F, float radius = 0.25F);
MeshPtr Container(float length = 6.0F, const glm::vec4& colour = {0.15F, 0.4F, 0.7F, 1.0F});
MeshPtr Tank(float length = 8.0F, float radius = 1.1F,
             const glm::vec4& colour = {0.85F, 0.85F, 0.88F, 1.0F});

/// A small car for the traffic, about 4.2 m long.
MeshPtr Car(const glm::vec4& paint);

}  // namespace bv::assets
