#pragma once

#include "platform/render/mesh.h"

namespace bv::assets {

// Low-poly parts of the truck cosmetics, vertex-coloured, metres, +z forward, +y up.

/// A chrome pole from y = 0 to `height` with a gold knob on top.
MeshPtr FlagPoleMesh(float height);

/// The eagle's body with head, beak and folded legs; origin at the wing roots' middle.
MeshPtr EagleBodyMesh();
/// The inner wing of side `side` (+1 towards +x, -1 towards -x), hinged at its origin at the
/// shoulder; `kEagleWingLength` long.
MeshPtr EagleWingMesh(float side);
/// The outer wing with its spread primary feathers, hinged at its origin (the wrist).
MeshPtr EagleWingTipMesh(float side);
/// The white tail fan, hinged at its origin at the body's rear.
MeshPtr EagleTailMesh();
inline constexpr float kEagleShoulder = 0.07F;
inline constexpr float kEagleWingLength = 0.36F;
inline constexpr float kEagleTailRoot = -0.26F;

/// A seated truck driver, origin at the hips on the seat, facing +z: the left arm rests on
/// the side window's sill (out at -x), the right hand on the wheel.
MeshPtr DriverFigureMesh();

}  // namespace bv::assets
