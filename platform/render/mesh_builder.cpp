/*
 * Collects vertices and indices in one growing mesh and hands out copies of it. Quads and
 * triangles add their own corners; boxes and cylinders are made from those two, so their normals
 * and winding rest on the corner order passed to them. Smooth surfaces add vertices first, then
 * join them by the returned indices. New indices are offset by the vertex count at that moment, so
 * calls can be mixed freely.
 */
#include "platform/render/mesh_builder.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace bv {

void MeshBuilder::Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                           const glm::vec4& color) {
  // The cross product points to the side from which a, b, c run counter-clockwise; swapping two
  // corners turns the face over.
  glm::vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  // Corners on one line or in one place have no normal; straight up stands in for it, which avoids
  // a division by zero.
  n = len > 1e-12F ? n / len : glm::vec3(0, 1, 0);
  const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  mesh_.vertices.push_back({a, n, color, {0, 0}});
  mesh_.vertices.push_back({b, n, color, {1, 0}});
  mesh_.vertices.push_back({c, n, color, {1, 1}});
  mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                       const glm::vec3& d, const glm::vec4& color) {
  // Sums the normals of both halves, weighted by area, so a bent quad still gets one shared
  // normal. The split runs along a-c.
  glm::vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
  const float len = glm::length(n);
  n = len > 1e-12F ? n / len : glm::vec3(0, 1, 0);
  const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  mesh_.vertices.push_back({a, n, color, {0, 0}});
  mesh_.vertices.push_back({b, n, color, {1, 0}});
  mesh_.vertices.push_back({c, n, color, {1, 1}});
  mesh_.vertices.push_back({d, n, color, {0, 1}});
  mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshBuilder::Box(const glm::vec3& centre, const glm::vec3& size, const glm::vec4& color,
                      const glm::quat& rotation) {
  const glm::vec3 h = size * 0.5F;
  std::array<glm::vec3, 8> p;
  for (int i = 0; i < 8; ++i) {
    // Corners are turned about the box's own centre before being moved to `centre`.
    const glm::vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    p[static_cast<std::size_t>(i)] = centre + rotation * local;
  }
  // Corner index bits: x=1, y=2, z=4.
  Quad(p[0], p[2], p[3], p[1], color);  // -z
  Quad(p[4], p[5], p[7], p[6], color);  // +z
  Quad(p[0], p[4], p[6], p[2], color);  // -x
  Quad(p[1], p[3], p[7], p[5], color);  // +x
  Quad(p[2], p[6], p[7], p[3], color);  // +y
  Quad(p[0], p[1], p[5], p[4], color);  // -y
}

void MeshBuilder::TaperedBox(const glm::vec3& centre, const glm::vec3& size,
                             const glm::vec2& topInset, const glm::vec4& color) {
  const glm::vec3 h = size * 0.5F;
  std::array<glm::vec3, 8> p;
  for (int i = 0; i < 8; ++i) {
    // Corners are numbered as in Box, so the same face order winds outward here. An inset of half
    // the size closes the top to a ridge or a point; a larger one would cross the sides over.
    const bool top = (i & 2) != 0;
    const float hx = h.x - (top ? topInset.x : 0.0F);
    const float hz = h.z - (top ? topInset.y : 0.0F);
    p[static_cast<std::size_t>(i)] =
        centre + glm::vec3((i & 1) ? hx : -hx, top ? h.y : -h.y, (i & 4) ? hz : -hz);
  }
  Quad(p[0], p[2], p[3], p[1], color);
  Quad(p[4], p[5], p[7], p[6], color);
  Quad(p[0], p[4], p[6], p[2], color);
  Quad(p[1], p[3], p[7], p[5], color);
  Quad(p[2], p[6], p[7], p[3], color);
  Quad(p[0], p[1], p[5], p[4], color);
}

// Each side adds a wall quad and two cap triangles: 12 sides give 120 vertices and 48 triangles.
// The axis may have any length except zero.
void MeshBuilder::Cylinder(const glm::vec3& centre, const glm::vec3& axis, float radius,
                           float length, int sides, const glm::vec4& color,
                           const glm::vec4& capColor) {
  sides = std::max(sides, 3);
  const glm::vec3 a = glm::normalize(axis);
  // The helper must not be parallel to the axis, or their cross product vanishes; a near-vertical
  // axis therefore takes X.
  const glm::vec3 helper = std::abs(a.y) < 0.9F ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 u = glm::normalize(glm::cross(helper, a));
  const glm::vec3 v = glm::cross(a, u);
  const glm::vec3 e0 = centre - a * (length * 0.5F);
  const glm::vec3 e1 = centre + a * (length * 0.5F);
  // u, v and the axis are right-handed, so rising i runs counter-clockwise seen from the e1 end.
  // The e0 cap swaps its ring points to face the other way.
  auto ring = [&](int i) {
    const float t = 2.0F * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
    return (u * std::cos(t) + v * std::sin(t)) * radius;
  };
  for (int i = 0; i < sides; ++i) {
    const glm::vec3 r0 = ring(i);
    const glm::vec3 r1 = ring(i + 1);
    Quad(e0 + r0, e0 + r1, e1 + r1, e1 + r0, color);
    Triangle(e1, e1 + r0, e1 + r1, capColor);
    Triangle(e0, e0 + r1, e0 + r0, capColor);
  }
}

// The normal is stored as given, so it should be of unit length. The returned index stays valid
// for Index, as vertices are only ever added.
std::uint32_t MeshBuilder::SmoothVertex(const glm::vec3& position, const glm::vec3& normal,
                                        const glm::vec4& color, const glm::vec2& uv) {
  mesh_.vertices.push_back({position, normal, color, uv});
  return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
}

void MeshBuilder::Index(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::Append(const Mesh& other, const glm::vec3& offset, const glm::quat& rotation) {
  // Taken before copying: after one Box (24 vertices), index 3 of `other` becomes 27. A mesh whose
  // data was released adds nothing.
  const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  for (Vertex v : other.vertices) {
    v.position = offset + rotation * v.position;
    v.normal = rotation * v.normal;
    mesh_.vertices.push_back(v);
  }
  for (std::uint32_t i : other.indices) {
    mesh_.indices.push_back(base + i);
  }
}

std::shared_ptr<Mesh> MeshBuilder::Build() {
  // A copy, so the builder can go on growing without changing meshes already built.
  auto m = std::make_shared<Mesh>(mesh_);
  m->ComputeBounds();
  return m;
}

}  // namespace bv
