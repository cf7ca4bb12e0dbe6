#pragma once

#include "platform/engine/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace bv {

/// Draws a mesh with a material at its object's world transform while active and enabled.
class MeshRenderer : public Component {
  BV_COMPONENT(MeshRenderer)

 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr meshValue, MaterialPtr materialValue)
      : mesh(std::move(meshValue)), material(std::move(materialValue)) {}

  MeshPtr mesh;
  /// Shared: changing it changes every renderer that holds it. Null draws the placeholder.
  MaterialPtr material;
  bool castShadows = true;
  /// Whether sun shadows fall on it (only where it lies in the shadow map's box). Large
  /// surfaces that rarely catch one can leave it off: each pixel that receives pays a
  /// shadow-map lookup.
  bool receiveShadows = true;
  /// Beyond this distance (metres) from the camera it is not drawn; 0 uses the quality
  /// preset's draw distance.
  float drawDistance = 0.0F;
  /// Nearer than this (metres) it is not drawn: with a finer copy drawn up to the same
  /// distance, a cheap level of detail.
  float drawFrom = 0.0F;
};

}  // namespace bv
