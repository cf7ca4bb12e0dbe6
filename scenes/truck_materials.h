#pragma once

#include "platform/render/material.h"

namespace bv {

/// The materials every truck of the game is drawn with: vertex-coloured body, the glowing
/// lamps and the headlight beam. Each kind of truck (route, showroom, training) makes its own
/// set, so a lamp recoloured on one never lights another.
struct TruckMaterials {
  MaterialPtr white;
  MaterialPtr lamps;
  MaterialPtr brakes;
  MaterialPtr beam;
};

TruckMaterials MakeTruckMaterials();

}  // namespace bv
