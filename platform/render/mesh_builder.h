#pragma once

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/mesh.h"

namespace bv {

/// Builds flat-shaded, vertex-coloured low-poly meshes: every face gets its own corners and
/// normal, so edges stay crisp at a distance. Triangles wind counter-clockwise seen from
/// outside. Sizes in metres.
class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name = {}) { mesh_.name = std::move(name); }

  /// A triangle with its face normal.
  void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color);
  /// A quad a-b-c-d (counter-clockwise seen from its front).
  void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
            const glm::vec4& color);
  /// A box of `size` centred at `centre`, turned by `rotation`.
  void Box(const glm::vec3& centre, const glm::vec3& size, const glm::vec4& color,
           const glm::quat& rotation = glm::quat(1, 0, 0, 0));
  /// A box whose top is narrower than its bottom by `topInset` on each side (cab roofs,
  /// bonnets).
  void TaperedBox(const glm::vec3& centre, const glm::vec3& size, const glm::vec2& topInset,
                  const glm::vec4& color);
  /// A cylinder along `axis` (unit) through `centre`, with `sides` flat faces and caps.
  void Cylinder(const glm::vec3& centre, const glm::vec3& axis, float radius, float length,
                int sides, const glm::vec4& color, const glm::vec4& capColor);
  /// A smooth-shaded triangle list vertex (terrain and other soft surfaces).
  std::uint32_t SmoothVertex(const glm::vec3& position, const glm::vec3& normal,
                             const glm::vec4& color, const glm::vec2& uv = glm::vec2(0.0F));
  void Index(std::uint32_t a, std::uint32_t b, std::uint32_t c);

  /// Adds every triangle of `other`, moved by `offset` and turned by `rotation`.
  void Append(const Mesh& other, const glm::vec3& offset,
              const glm::quat& rotation = glm::quat(1, 0, 0, 0));

  std::size_t vertexCount() const { return mesh_.vertices.size(); }
  /// The finished mesh with its bounds.
  std::shared_ptr<Mesh> Build();

 private:
  Mesh mesh_;
};

}  // namespace bv
