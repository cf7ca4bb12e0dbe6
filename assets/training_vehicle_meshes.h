#pragma once

#include <glm/vec4.hpp>

#include "platform/render/mesh.h"

namespace bv::assets {

/// The trailers of the training truck: low-poly, flat-shaded, vertex-coloured, facing +Z with
/// the origin on the ground under the middle of the trailer. Wheels are not part of these
/// meshes: they spin on their own objects (TrailerWheelVisuals). Lengths in metres.
enum class TrainingTrailerLook {
  /// A curtain-sided box trailer in the school's colours.
  Box,
  /// A flatbed carrying two concrete blocks and a strapped crate.
  Flatbed,
  /// The lead trailer of a double: a short box ahead of a flat deck with a fifth wheel.
  LeadWithFifthWheel,
  /// A tipper body, the rear trailer of the double.
  Tipper,
};

struct TrainingTrailerShape {
  TrainingTrailerLook look = TrainingTrailerLook::Box;
  float length = 12.0F;
  float width = 2.5F;
  /// Height of the underside of the deck above the ground (where the kingpin plate sits).
  float deckBottom = 1.35F;
  glm::vec4 colour{0.95F, 0.55F, 0.1F, 1.0F};
  /// Along Z: the kingpin, the axles (for the mudguards) and, on a lead trailer, the fifth
  /// wheel that carries the trailer behind.
  float kingpinZ = 4.8F;
  float axleFrontZ = -3.1F;
  float axleRearZ = -4.4F;
  float fifthWheelZ = -3.0F;
  float wheelRadius = 0.5F;
  /// How far the body's front stands back from the trailer's full length (metres), so its
  /// corners clear the cab or the trailer ahead when it swings about the kingpin.
  float frontInset = 0.0F;
};

MeshPtr TrainingTrailerBody(const TrainingTrailerShape& shape);
/// The lamp faces at the trailer's rear, for the brake-light material.
MeshPtr TrainingTrailerBrakeLamps(const TrainingTrailerShape& shape);
/// Marker lamps along the sides and the rear, for the glowing headlight material at night.
MeshPtr TrainingTrailerMarkerLamps(const TrainingTrailerShape& shape);

}  // namespace bv::assets
