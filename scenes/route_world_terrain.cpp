/*
 * Shapes the land around the roads, then finds the drops beside them that get a deadly zone.
 * Carving has a fixed order: natural heights fill the grid, roads and then nodes leave their
 * distance and height on the samples in range, and a last pass blends the land toward the nearest
 * of them. The zone search reads a height map that is already carved. World x and z are centred on
 * zero while the grid starts at its corner, so both halves shift by half the world's size.
 */
#include "scenes/route_world_terrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace bv {
namespace {

// Beyond the flat bed either side of the asphalt the land blends back to its own shape
// over this many metres: cuttings and embankments.
constexpr float kBlend = 18.0F;
constexpr float kShoulder = 4.0F;

// Nearest road or node found so far for one grid sample. The starting distance lies beyond the
// blend's reach, so a sample nothing came near keeps its natural height.
struct Influence {
  float distance = std::numeric_limits<float>::max();
  float height = 0.0F;
};

}  // namespace

HeightMap CarveRouteTerrain(const RouteWorldLayout& layout, float widen) {
  const RouteTerrain& t = layout.terrain;
  // The extra sample closes the far edge: 100 m in 4 m cells makes 25 cells but 26 samples, from
  // -50 to 50.
  const int samples = static_cast<int>(std::lround(t.size / t.cellSize)) + 1;
  const float origin = -t.size * 0.5F;
  HeightMap map;
  map.width = samples;
  map.depth = samples;
  map.cellSize = t.cellSize;
  map.heights.resize(static_cast<std::size_t>(samples) * samples);
  for (int z = 0; z < samples; ++z) {
    for (int x = 0; x < samples; ++x) {
      map.heights[static_cast<std::size_t>(z) * samples + x] = layout.NaturalHeight(
          origin + static_cast<float>(x) * t.cellSize, origin + static_cast<float>(z) * t.cellSize);
    }
  }
  std::vector<Influence> near(map.heights.size());
  const float flat = layout.roadWidth * 0.5F + kShoulder + std::max(widen, 0.0F);
  const float reach = flat + kBlend;
  // Turns a world interval into sample indices, rounded outward and clamped to the grid. An
  // interval wholly outside collapses onto an edge row, which does no harm because the real
  // distance is still measured there.
  auto cellRange = [&](float lo, float hi, int& a, int& b) {
    a = std::clamp(static_cast<int>(std::floor((lo - origin) / t.cellSize)), 0, samples - 1);
    b = std::clamp(static_cast<int>(std::ceil((hi - origin) / t.cellSize)), 0, samples - 1);
  };
  // Distance to the nearest road segment; the road's height there becomes the bed height.
  for (const RouteRoad& road : layout.roads) {
    for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
      const glm::vec3 a = road.points[i];
      const glm::vec3 b = road.points[i + 1];
      int x0 = 0;
      int x1 = 0;
      int z0 = 0;
      int z1 = 0;
      cellRange(std::min(a.x, b.x) - reach, std::max(a.x, b.x) + reach, x0, x1);
      cellRange(std::min(a.z, b.z) - reach, std::max(a.z, b.z) + reach, z0, z1);
      const glm::vec2 ab{b.x - a.x, b.z - a.z};
      // Two equal points would divide by zero below; with this floor s becomes 0 and the segment
      // acts as a single point.
      const float len2 = std::max(glm::dot(ab, ab), 1e-6F);
      for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
          const glm::vec2 p{origin + static_cast<float>(x) * t.cellSize,
                            origin + static_cast<float>(z) * t.cellSize};
          const float s = std::clamp(glm::dot(p - glm::vec2(a.x, a.z), ab) / len2, 0.0F, 1.0F);
          const float d = glm::length(p - (glm::vec2(a.x, a.z) + ab * s));
          Influence& in = near[static_cast<std::size_t>(z) * samples + x];
          if (d < in.distance) {
            in.distance = d;
            in.height = a.y + (b.y - a.y) * s;
          }
        }
      }
    }
  }
  // Junction pads and yards: rectangles (distance measured from their edge).
  for (const RouteNode& node : layout.nodes) {
    const glm::vec2 half = node.kind == RouteNode::Kind::Destination
                               ? node.yardSize * 0.5F
                               : glm::vec2(layout.junctionPadSize * 0.5F);
    int x0 = 0;
    int x1 = 0;
    int z0 = 0;
    int z1 = 0;
    cellRange(node.position.x - half.x - reach, node.position.x + half.x + reach, x0, x1);
    cellRange(node.position.z - half.y - reach, node.position.z + half.y + reach, z0, z1);
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        const float dx = std::max(
            std::abs(origin + static_cast<float>(x) * t.cellSize - node.position.x) - half.x, 0.0F);
        const float dz = std::max(
            std::abs(origin + static_cast<float>(z) * t.cellSize - node.position.z) - half.y, 0.0F);
        // Inside the rectangle counts as on the road's centre line.
        const float d = std::hypot(dx, dz) + (dx == 0.0F && dz == 0.0F ? 0.0F : flat);
        Influence& in = near[static_cast<std::size_t>(z) * samples + x];
        // Outside the rectangle the distance starts at flat, so the blend begins right at the
        // edge: 9 m out gives (flat + 9 - flat) / 18 = 0.5. On a tie the earlier entry keeps its
        // height.
        if (d < in.distance) {
          in.distance = d;
          in.height = node.position.y;
        }
      }
    }
  }
  for (std::size_t i = 0; i < map.heights.size(); ++i) {
    const Influence& in = near[i];
    if (in.distance >= reach) {
      continue;
    }
    const float bed = in.height - kRoadBedDepth;
    float w = std::clamp((in.distance - flat) / kBlend, 0.0F, 1.0F);
    // Smoothstep levels the slope at both ends of the blend, avoiding a crease. A w of 0.25
    // becomes 0.156, so a bed at 10 under natural land at 20 gives about 11.6.
    w = w * w * (3.0F - 2.0F * w);
    map.heights[i] = bed + (map.heights[i] - bed) * w;
  }
  return map;
}

std::vector<RouteDeadlyZone> CliffZones(const RouteWorldLayout& layout, const HeightMap& land) {
  constexpr float kEvery = 24.0F;  // metres along a road between checks
  constexpr float kOut = 30.0F;    // from the centre line to the middle of a zone
  constexpr float kDrop = 7.0F;    // how far below the road counts as a drop
  constexpr float kZone = 22.0F;   // zone width and depth
  constexpr float kClear = 6.0F;   // kept between a zone and any road's edge
  const float half = layout.terrain.size * 0.5F;
  auto ground = [&](float x, float z) { return land.Sample(x + half, z + half); };
  auto clearOfRoads = [&](const glm::vec3& c) {
    const float reach = kZone * 0.5F + layout.roadWidth * 0.5F + kClear;
    for (const RouteRoad& r : layout.roads) {
      for (const glm::vec3& p : r.points) {
        if (std::abs(p.x - c.x) < reach && std::abs(p.z - c.z) < reach) {
          return false;
        }
      }
    }
    for (const RouteNode& n : layout.nodes) {
      const glm::vec2 h = n.yardSize * 0.5F + kZone * 0.5F + kClear;
      if (std::abs(n.position.x - c.x) < h.x && std::abs(n.position.z - c.z) < h.y) {
        return false;
      }
    }
    return true;
  };
  std::vector<RouteDeadlyZone> zones;
  for (const RouteRoad& road : layout.roads) {
    float along = 0.0F;
    for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
      along += glm::length(road.points[i + 1] - road.points[i]);
      // A check falls on the start of the segment that completes the distance, and the excess is
      // dropped: with 10 m segments the first check is at the point 20 m along. A repeated point
      // adds no length, so it cannot reach the normalize below.
      if (along < kEvery) {
        continue;
      }
      along = 0.0F;
      const glm::vec3 p = road.points[i];
      glm::vec3 fwd = road.points[i + 1] - p;
      fwd.y = 0.0F;
      fwd = glm::normalize(fwd);
      const glm::vec3 right{fwd.z, 0.0F, -fwd.x};
      for (const float side : {-1.0F, 1.0F}) {
        const glm::vec3 c = p + right * (side * kOut);
        const float floor = ground(c.x, c.z);
        // Skips ground less than 7 m below the road, ground more than a metre under the sea, spots
        // too near a road or yard, and the outer 30 m of the world.
        if (floor > p.y - kDrop || floor < layout.terrain.seaLevel - 1.0F || !clearOfRoads(c) ||
            std::abs(c.x) > half - 30.0F || std::abs(c.z) > half - 30.0F) {
          continue;
        }
        // The number counts zones over all roads, so names stay distinct even where two roads
        // share one.
        zones.push_back({road.name + " drop " + std::to_string(zones.size()),
                         {c.x, floor + 1.5F, c.z},
                         {kZone, 5.0F, kZone}});
      }
    }
  }
  return zones;
}

}  // namespace bv
