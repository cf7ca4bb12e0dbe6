#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/render/mesh.h"
#include "vehicle/cloth_grid.h"

namespace bv {

class MeshRenderer;

/// Makes the flag cloth on its object wave: steps a small `ClothGrid` in the wind plus the
/// draught of the object's own motion and writes the grid into the object's `MeshRenderer`
/// mesh (both faces, texture coordinates fixed). Works only while the flag is shown; a flag
/// far from every camera could skip frames, but a truck carries one flag, so it simply steps
/// every frame (measured in bench/cosmetics).
class FlagCloth final : public Component {
  BV_COMPONENT(FlagCloth)

 public:
  FlagCloth() = default;
  /// Grid resolution and cloth size, metres.
  FlagCloth(int columns, int rows, float width, float height);

  /// Steady wind of the world, m/s (world frame).
  glm::vec3 wind{1.5F, 0.0F, 0.5F};
  /// Air swirling round the cab, m/s in the flag's own frame: it holds the cloth out
  /// sideways (+x) and back (-z) at about 40 degrees, so a flag seen from the follow camera
  /// behind or from the showroom's side shows its face instead of its edge.
  glm::vec3 breeze{3.5F, 0.0F, -3.0F};
  /// Share of the truck's own speed the cloth feels as draught: it flies in the cab's
  /// slipstream.
  float draughtShare = 0.5F;

  const ClothGrid& grid() const { return grid_; }
  /// The mesh being written (shared with the renderer).
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  /// A mesh for a grid: front and back faces, texture coordinates u along the cloth from the
  /// pole, v down from the top edge (matching the picture's rows).
  static std::shared_ptr<Mesh> MakeMesh(const ClothGrid& grid);
  /// Writes the grid's positions and normals into a mesh made by MakeMesh.
  static void WriteMesh(const ClothGrid& grid, Mesh& mesh);

 private:
  ClothGrid grid_{10, 7, 0.9F, 0.6F};
  std::shared_ptr<Mesh> mesh_;
  glm::vec3 lastPosition_{0.0F};
  bool hasLast_ = false;
};

}  // namespace bv
