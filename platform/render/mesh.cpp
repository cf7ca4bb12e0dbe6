#include "platform/render/mesh.h"

#include <glm/common.hpp>

namespace bv {

void Mesh::ComputeBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = glm::vec3(0.0F);
    return;
  }
  boundsMin = boundsMax = vertices.front().position;
  for (const Vertex& v : vertices) {
    boundsMin = glm::min(boundsMin, v.position);
    boundsMax = glm::max(boundsMax, v.position);
  }
}

void Mesh::ReleaseData() const {
  if (!gpuOnly || released_) {
    return;
  }
  releasedIndexCount_ = indices.size();
  released_ = true;
  // A gpuOnly mesh is built as a non-const Mesh (MeshBuilder, make_shared<Mesh>) and shared as
  // const only so that nothing else edits it; swapping with empty vectors gives the memory back.
  auto& self = const_cast<Mesh&>(*this);
  std::vector<Vertex>().swap(self.vertices);
  std::vector<std::uint32_t>().swap(self.indices);
}

}  // namespace bv
