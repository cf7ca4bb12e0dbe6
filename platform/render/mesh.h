#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace bv {

/// One corner of a triangle: position (metres, object space), unit normal, colour RGBA 0..1
/// and texture coordinate.
struct Vertex {
  glm::vec3 position{0.0F};
  glm::vec3 normal{0.0F, 1.0F, 0.0F};
  glm::vec4 color{1.0F};
  glm::vec2 uv{0.0F};
};

/// An indexed triangle list. Meshes are immutable once built and shared between renderers;
/// `revision` changes when one is rebuilt so the renderer re-uploads it.
struct Mesh {
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::uint64_t revision = 0;
  /// Only the renderer reads it (world geometry): once its GPU copy is made, the renderer
  /// frees `vertices` and `indices` (ReleaseData), which on a phone would otherwise hold
  /// the world twice in the same memory. Leave it false for a mesh that is rebuilt, read
  /// by anything else, or drawn by more than one renderer.
  bool gpuOnly = false;

  /// Object-space bounds, for culling; filled by ComputeBounds.
  glm::vec3 boundsMin{0.0F};
  glm::vec3 boundsMax{0.0F};

  void ComputeBounds();
  std::size_t TriangleCount() const {
    return (released_ ? releasedIndexCount_ : indices.size()) / 3;
  }

  /// Frees the vertices and indices of a `gpuOnly` mesh (name, bounds and triangle count
  /// stay); does nothing to any other mesh. For the renderer, after its upload.
  void ReleaseData() const;
  /// Whether ReleaseData freed the data: nothing can upload this mesh again.
  bool dataReleased() const { return released_; }

 private:
  mutable bool released_ = false;
  mutable std::size_t releasedIndexCount_ = 0;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace bv
