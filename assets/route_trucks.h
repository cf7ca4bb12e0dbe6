#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "platform/render/mesh.h"

namespace bv::assets {

/// Low-poly, flat-shaded, vertex-coloured route trucks and their cargo. A truck faces +Z
/// with its origin on the ground under the middle of its chassis; lengths in metres.
/// Wheels are not part of these meshes: they spin on their own objects (Wheel()).

enum class CabShape {
  /// Long-nosed tractor with the engine in front of the cab.
  Bonnet,
  /// Flat-fronted cab over the engine (European and Asian trucks).
  CabOver,
  /// Small rounded cab with a painted crown over the windscreen.
  Painted,
};

enum class BedKind {
  Lowboy,
  DropSide,
  CarDeck,
  LogBunks,
  ContainerDeck,
  Tank,
  DumpBox,
  /// No bed: the tractor of a semi-trailer, a short deck with the fifth wheel at
  /// `fifthWheelZ`.
  FifthWheel,
};

struct RouteTruckLook {
  CabShape cab = CabShape::CabOver;
  BedKind bed = BedKind::DropSide;
  glm::vec4 paint{0.85F, 0.15F, 0.12F, 1.0F};
  /// Bed, tank or box colour.
  glm::vec4 bodyColour{0.55F, 0.55F, 0.58F, 1.0F};
  /// Chassis length and width, top of the deck above the ground, cab length and height
  /// above the deck.
  float length = 9.0F;
  float width = 2.5F;
  float deckTop = 1.45F;
  float cabLength = 2.2F;
  float cabHeight = 2.0F;
  /// Axle positions along Z, for mudguards.
  std::vector<float> axles;
  float wheelRadius = 0.52F;
  /// Height of a drop-side bed's sides and tailgate above the deck (m).
  float wallHeight = 0.7F;
  /// Where the fifth wheel sits along Z (BedKind::FifthWheel).
  float fifthWheelZ = -1.0F;
};

/// Cab, chassis and bed of a truck.
MeshPtr RouteTruckBody(const RouteTruckLook& look);
/// The lamp faces, for glowing materials: headlights at the front, brake lights at the back.
MeshPtr RouteTruckHeadLamps(const RouteTruckLook& look);
MeshPtr RouteTruckBrakeLamps(const RouteTruckLook& look);
/// A see-through pool of light on the road ahead of the headlights (night look).
MeshPtr HeadlightBeam(float width = 5.0F, float reach = 22.0F);
/// Cargo, each with its origin at the bottom centre of its footprint.
MeshPtr Excavator();
MeshPtr Bulldozer();
MeshPtr RoadRoller();
MeshPtr Sack();
MeshPtr Crate();
MeshPtr SportsCar(const glm::vec4& paint);
MeshPtr Generator();
/// A rough boulder of about `size` metres across.
MeshPtr Stone(float size, const glm::vec4& colour);
MeshPtr SandHeap(float length, float width, float height);
MeshPtr MarbleBlock(const glm::vec3& size);

}  // namespace bv::assets
