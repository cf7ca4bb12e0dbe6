#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "assets/vehicle_meshes.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/road_mesh.h"
#include "platform/render/terrain_mesh.h"

namespace bv {
namespace {

// Signed volume by the divergence theorem: positive when every face winds
// counter-clockwise seen from outside, as the renderer's back-face culling expects.
double SignedVolume(const Mesh& m) {
  double v = 0.0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::dvec3 a = m.vertices[m.indices[i]].position;
    const glm::dvec3 b = m.vertices[m.indices[i + 1]].position;
    const glm::dvec3 c = m.vertices[m.indices[i + 2]].position;
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return v;
}

void ExpectWellFormed(const Mesh& m) {
  ASSERT_FALSE(m.indices.empty()) << m.name;
  EXPECT_EQ(m.indices.size() % 3, 0U);
  for (std::uint32_t i : m.indices) {
    ASSERT_LT(i, m.vertices.size()) << m.name;
  }
  for (const Vertex& v : m.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0F, 1e-3F) << m.name;
  }
}

TEST(MeshToolkit, SolidsWindOutwardsWithFaceNormals) {
  MeshBuilder box("Box");
  box.Box({1, 2, 3}, {2, 4, 6}, glm::vec4(1));
  auto m = box.Build();
  ExpectWellFormed(*m);
  EXPECT_NEAR(SignedVolume(*m), 48.0, 1e-3);
  EXPECT_EQ(m->boundsMin, glm::vec3(0, 0, 0));
  EXPECT_EQ(m->boundsMax, glm::vec3(2, 4, 6));
  // Flat shading: each corner's normal is its face's, pointing away from the centre.
  for (const Vertex& v : m->vertices) {
    EXPECT_GT(glm::dot(v.normal, v.position - glm::vec3(1, 2, 3)), 0.0F);
  }
  MeshBuilder cyl("Cylinder");
  cyl.Cylinder({0, 0, 0}, {0, 0, 1}, 1.0F, 2.0F, 24, glm::vec4(1), glm::vec4(1));
  const double expected =
      2.0 * 0.5 * 24 * std::sin(2.0 * 3.14159265358979 / 24);  // prism area × length
  EXPECT_NEAR(SignedVolume(*cyl.Build()), expected, 1e-3);
}

TEST(MeshToolkit, VehiclesAndCargoAreClosedAndOutward) {
  for (const MeshPtr& m :
       {assets::Wheel(), assets::TruckCab(), assets::Car({1, 0, 0, 1}), assets::Log(),
        assets::Container(), assets::Tank(), assets::Trailer(assets::TrailerKind::Logs),
        assets::Trailer(assets::TrailerKind::Tanker), assets::Trailer(assets::TrailerKind::Box),
        assets::HeadLamps(), assets::BrakeLamps()}) {
    SCOPED_TRACE(m->name);
    ExpectWellFormed(*m);
    EXPECT_GT(SignedVolume(*m), 0.0);
    if (m->name != "Wheel") {  // a wheel turns about its hub, its origin
      EXPECT_GE(m->boundsMin.y, -1e-3F) << "stands on the ground";
    }
  }
  // Low-poly: a whole truck stays cheap to draw on a software renderer.
  EXPECT_LT(assets::TruckCab()->TriangleCount(), 1500U);
}

TEST(MeshToolkit, TerrainIsSmoothAndFollowsTheHeights) {
  HeightMap map;
  map.width = 5;
  map.depth = 4;
  map.cellSize = 2.0F;
  for (int z = 0; z < 4; ++z) {
    for (int x = 0; x < 5; ++x) {
      map.heights.push_back(0.5F * static_cast<float>(x));  // a slope rising along x
    }
  }
  EXPECT_FLOAT_EQ(map.Sample(3.0F, 1.0F), 0.75F);
  EXPECT_FLOAT_EQ(map.Sample(-10.0F, 0.0F), 0.0F);  // clamped at the edge
  auto m = BuildTerrainMesh(map, {10, 0, 20});
  ExpectWellFormed(*m);
  EXPECT_EQ(m->vertices.size(), 20U);  // shared corners: smooth shading
  EXPECT_EQ(m->TriangleCount(), 4U * 3U * 2U);
  const glm::vec3 slopeNormal = glm::normalize(glm::vec3(-0.5F, 2.0F, 0.0F));
  const Vertex& inner = m->vertices[static_cast<std::size_t>(1 * 5 + 2)];
  EXPECT_NEAR(glm::dot(inner.normal, slopeNormal), 1.0F, 1e-4F);
  EXPECT_EQ(inner.position, glm::vec3(14, 1, 22));
  for (std::size_t i = 0; i < m->indices.size(); i += 3) {
    const glm::vec3 a = m->vertices[m->indices[i]].position;
    const glm::vec3 b = m->vertices[m->indices[i + 1]].position;
    const glm::vec3 c = m->vertices[m->indices[i + 2]].position;
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0F) << "faces up";
  }
  // A coarser level of detail keeps the extent with fewer triangles.
  auto coarse = BuildTerrainMesh(NoiseHeightMap(65, 65, 4.0F, 20.0F, 120.0F, 4, 7), {0, 0, 0}, 4);
  EXPECT_EQ(coarse->TriangleCount(), 16U * 16U * 2U);
  EXPECT_FLOAT_EQ(coarse->boundsMax.x, 256.0F);
}

TEST(MeshToolkit, RoadRibbonWithKerbsAndRails) {
  RoadStyle style;
  style.railLeft = true;
  style.railRight = true;
  std::vector<glm::vec3> centre;
  for (int i = 0; i <= 20; ++i) {
    const float a = static_cast<float>(i) * 0.05F;
    centre.push_back({40.0F * std::sin(a), 0.1F * static_cast<float>(i), 40.0F * std::cos(a)});
  }
  centre.push_back(centre.back());  // a repeated point must not break the ribbon
  auto road = BuildRoadMesh(centre, style);
  ExpectWellFormed(*road);
  // Everything lies within half the road, the kerb and the rail of the centre line.
  const float reach = style.width * 0.5F + style.kerbWidth + 0.4F + 0.1F;
  for (const Vertex& v : road->vertices) {
    float best = 1e9F;
    for (const glm::vec3& c : centre) {
      best = std::min(best, glm::length(glm::vec2(v.position.x - c.x, v.position.z - c.z)));
    }
    EXPECT_LT(best, reach);
  }
  EXPECT_GT(road->boundsMax.y, style.railHeight);
  EXPECT_TRUE(BuildRoadMesh({{0, 0, 0}}, style)->indices.empty());
  ExpectWellFormed(*BuildSignMesh(2.0F, {1.5F, 1.0F}, {0, 0.4F, 0.1F, 1}, {1, 1, 1, 1}, 1));
}

// A bent road drawn in pieces: each seam's two edge points are where the whole road has
// them, in both pieces (a crack there shows the grass through the asphalt), and the centre
// line dashes continue across the seam instead of starting over.
TEST(MeshToolkit, RoadPiecesMeetEdgeToEdgeInABend) {
  std::vector<glm::vec3> centre;
  for (int i = 0; i <= 12; ++i) {
    const float a = static_cast<float>(i) * 0.12F;
    centre.push_back({30.0F * std::sin(a), 0.05F * static_cast<float>(i), 30.0F * std::cos(a)});
  }
  RoadStyle asphalt;
  asphalt.lineWidth = 0.0F;
  asphalt.kerbWidth = 0.0F;
  const auto has = [](const Mesh& m, const glm::vec3& p) {
    for (const Vertex& v : m.vertices) {
      if (glm::length(v.position - p) < 1e-4F) {
        return true;
      }
    }
    return false;
  };
  for (const std::size_t seam : {std::size_t{4}, std::size_t{8}}) {
    SCOPED_TRACE(seam);
    glm::vec3 fwd = centre[seam + 1] - centre[seam - 1];
    fwd.y = 0.0F;
    fwd = glm::normalize(fwd);
    const glm::vec3 right{fwd.z, 0.0F, -fwd.x};
    const auto before = BuildRoadPiece(centre, seam - 4, seam, asphalt);
    const auto after = BuildRoadPiece(centre, seam, seam + 4, asphalt);
    for (const float side : {-1.0F, 1.0F}) {
      const glm::vec3 edge = centre[seam] + right * (side * asphalt.width * 0.5F);
      EXPECT_TRUE(has(*before, edge));
      EXPECT_TRUE(has(*after, edge));
    }
  }
  // Dashes of the pieces together are the dashes of the whole road.
  RoadStyle lined = asphalt;
  lined.lineWidth = 0.2F;
  lined.dashLength = 1.7F;
  const auto whole = BuildRoadMesh(centre, lined);
  std::size_t pieces = 0;
  for (std::size_t first = 0; first + 1 < centre.size(); first += 4) {
    pieces += BuildRoadPiece(centre, first, first + 4, lined)->vertices.size();
  }
  EXPECT_EQ(pieces, whole->vertices.size());
}

}  // namespace
}  // namespace bv
