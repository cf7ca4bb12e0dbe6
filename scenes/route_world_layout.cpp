/*
 * Answers questions about a loaded route world: lookups by name or number, centre lines to drive
 * along, the bare land height at a point, and the deadly boxes with the world's edges added.
 * PathThrough and LevelPath both gather road pieces in travel order in a Chain, which remembers
 * where the junctions fall, and round the corners only once the whole line is there. NaturalHeight
 * builds on the seeded noise helpers, so the same layout gives the same land. None of the queries
 * changes the layout.
 */
#include "scenes/route_world_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

#include "scenes/road_lines.h"

namespace bv {
namespace {

using road_lines::Append;
using road_lines::FilletJoints;
using road_lines::PointAlong;

// Scrambles a lattice point and a seed into a repeatable value from 0 to 1, both included.
// Negative coordinates wrap to unsigned, where overflow is well defined.
float Hash(int x, int z, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393U +
                    static_cast<std::uint32_t>(z) * 668265263U + seed * 2246822519U;
  h = (h ^ (h >> 13U)) * 1274126177U;
  h ^= h >> 16U;
  return static_cast<float>(h & 0xFFFFU) / 65535.0F;
}

// Blends the hashes of the four surrounding lattice corners, along x and then along z. floor
// instead of a plain cast keeps the cells continuous below zero: x = -0.25 gives ix = -1 and fx =
// 0.75.
float ValueNoise(float x, float z, std::uint32_t seed) {
  const int ix = static_cast<int>(std::floor(x));
  const int iz = static_cast<int>(std::floor(z));
  const float fx = x - static_cast<float>(ix);
  const float fz = z - static_cast<float>(iz);
  const float ux = fx * fx * (3.0F - 2.0F * fx);
  const float uz = fz * fz * (3.0F - 2.0F * fz);
  const float a = Hash(ix, iz, seed);
  const float b = Hash(ix + 1, iz, seed);
  const float c = Hash(ix, iz + 1, seed);
  const float d = Hash(ix + 1, iz + 1, seed);
  return (a + (b - a) * ux) + ((c + (d - c) * ux) - (a + (b - a) * ux)) * uz;
}

// edge0 may be the larger edge, which makes the curve rise as x falls; NaturalHeight does this at
// the coast. The edges must differ, since their difference is the divisor.
float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0F, 1.0F);
  return t * t * (3.0F - 2.0F * t);
}

}  // namespace

// Like the other lookups this points into the layout's own vector, so the result dangles once that
// vector grows or the layout is gone.
const RouteNode* RouteWorldLayout::FindNode(const std::string& name) const {
  auto it =
      std::find_if(nodes.begin(), nodes.end(), [&](const RouteNode& n) { return n.name == name; });
  return it == nodes.end() ? nullptr : &*it;
}

const RouteRoad* RouteWorldLayout::FindRoad(const std::string& name) const {
  auto it =
      std::find_if(roads.begin(), roads.end(), [&](const RouteRoad& r) { return r.name == name; });
  return it == roads.end() ? nullptr : &*it;
}

const RouteRoad* RouteWorldLayout::RoadBetween(const std::string& a, const std::string& b) const {
  auto it = std::find_if(roads.begin(), roads.end(), [&](const RouteRoad& r) {
    return (r.from == a && r.to == b) || (r.from == b && r.to == a);
  });
  return it == roads.end() ? nullptr : &*it;
}

const RouteStartPoint* RouteWorldLayout::FindStartPoint(const std::string& name) const {
  auto it = std::find_if(startPoints.begin(), startPoints.end(),
                         [&](const RouteStartPoint& s) { return s.name == name; });
  return it == startPoints.end() ? nullptr : &*it;
}

const RouteLevelRoute* RouteWorldLayout::FindLevel(int levelNumber) const {
  auto it = std::find_if(levels.begin(), levels.end(),
                         [&](const RouteLevelRoute& l) { return l.levelNumber == levelNumber; });
  return it == levels.end() ? nullptr : &*it;
}

namespace {

// Appends road pieces, noting where each later piece begins (a junction's index).
struct Chain {
  std::vector<glm::vec3> points;
  std::vector<std::size_t> joints;
  void Add(const std::vector<glm::vec3>& part) {
    if (!points.empty()) {
      // The last point so far is the junction itself, so its index is taken before the next piece
      // is appended.
      joints.push_back(points.size() - 1);
    }
    Append(points, part);
  }
};

// `from` must be one of the road's two ends: any name other than road.from reverses the copy.
std::vector<glm::vec3> Oriented(const RouteRoad& road, const std::string& from) {
  std::vector<glm::vec3> part = road.points;
  if (road.from != from) {
    std::reverse(part.begin(), part.end());
  }
  return part;
}

}  // namespace

std::vector<glm::vec3> RouteWorldLayout::PathThrough(const std::vector<std::string>& through,
                                                     bool closed) const {
  std::vector<std::string> chain = through;
  if (closed && !chain.empty()) {
    chain.push_back(chain.front());
  }
  std::vector<std::vector<glm::vec3>> parts;
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    const RouteRoad* road = RoadBetween(chain[i], chain[i + 1]);
    if (road == nullptr) {
      // One missing road voids the whole path rather than leaving a gap in it.
      return {};
    }
    parts.push_back(Oriented(*road, chain[i]));
  }
  if (parts.empty()) {
    return {};
  }
  Chain out;
  if (closed) {
    // Start half way along the first road so that every junction lies inside the line.
    const std::vector<glm::vec3>& first = parts.front();
    // With 5 points half is 2: the line opens with points 2 to 4 and, after the other roads,
    // closes with points 0 to 2.
    const auto half = static_cast<std::ptrdiff_t>(first.size() / 2);
    out.Add(std::vector<glm::vec3>(first.begin() + half, first.end()));
    for (std::size_t i = 1; i < parts.size(); ++i) {
      out.Add(parts[i]);
    }
    out.Add(std::vector<glm::vec3>(first.begin(), first.begin() + half + 1));
    // The closing piece ends on the point the line began with. Dropping only the last point keeps
    // the joint indices valid.
    if (out.points.size() > 1 && glm::length(out.points.front() - out.points.back()) < 0.01F) {
      out.points.pop_back();
    }
  } else {
    for (const auto& part : parts) {
      out.Add(part);
    }
  }
  FilletJoints(out.points, out.joints, junctionTurnRadius, sampleSpacing);
  return out.points;
}

std::vector<glm::vec3> RouteWorldLayout::LevelPath(int levelNumber) const {
  const RouteLevelRoute* level = FindLevel(levelNumber);
  if (level == nullptr || level->route.size() < 2) {
    return {};
  }
  const RouteStartPoint* start = FindStartPoint(level->route.front());
  const RouteRoad* road = start == nullptr ? nullptr : FindRoad(start->road);
  if (road == nullptr) {
    return {};
  }
  // From the start along its road to the node it faces, then road by road.
  Chain out;
  std::vector<glm::vec3> first{start->position};
  std::size_t seg = 0;
  // Called for `seg`: the start lies between points seg and seg + 1. With seg = 3 a truck facing
  // `to` goes on to point 4, one facing `from` goes back over 3, 2, 1 and 0.
  PointAlong(road->points, start->distance, seg);
  if (start->towards == road->to) {
    Append(first,
           std::vector<glm::vec3>(road->points.begin() + static_cast<std::ptrdiff_t>(seg) + 1,
                                  road->points.end()));
  } else {
    std::vector<glm::vec3> back(road->points.begin(),
                                road->points.begin() + static_cast<std::ptrdiff_t>(seg) + 1);
    std::reverse(back.begin(), back.end());
    Append(first, back);
  }
  out.Add(first);
  // route[0] names the starting point, not a node, and the piece above already reaches route[1],
  // so roads are looked up from index 1. A route of two entries needs no further road.
  for (std::size_t i = 1; i + 1 < level->route.size(); ++i) {
    const RouteRoad* next = RoadBetween(level->route[i], level->route[i + 1]);
    if (next == nullptr) {
      return {};
    }
    out.Add(Oriented(*next, level->route[i]));
  }
  FilletJoints(out.points, out.joints, junctionTurnRadius, sampleSpacing);
  return out.points;
}

float RouteWorldLayout::NaturalHeight(float x, float z) const {
  const RouteTerrain& t = terrain;
  float h = t.landHeight + t.northRise * SmoothStep(t.northStartZ, t.northStartZ + 300.0F, z);
  for (const RouteHill& hill : t.hills) {
    const float dx = x - hill.centre.x;
    const float dz = z - hill.centre.y;
    // A hill keeps about 37 % of its height at its radius and fades from there without an edge.
    // centre.y holds a world z.
    h += hill.height * std::exp(-(dx * dx + dz * dz) / (hill.radius * hill.radius));
  }
  // Broad swells plus finer ones; with an amplitude of 4 they add at most 4 m and 0.7 m either
  // way.
  h += t.noiseAmplitude * (ValueNoise(x / 90.0F, z / 90.0F, t.seed) - 0.5F) * 2.0F +
       t.noiseAmplitude * 0.35F * (ValueNoise(x / 23.0F, z / 23.0F, t.seed + 1U) - 0.5F);
  // Blended in last so that hills and noise sink as well: with coastZ at -490 the land is halfway
  // to the sea floor at -510 and on it from -530 southwards.
  const float sea = SmoothStep(t.coastZ, t.coastZ - 40.0F, z);
  return h + (t.seaFloor - h) * sea;
}

std::vector<RouteDeadlyZone> RouteWorldLayout::AllDeadlyZones() const {
  std::vector<RouteDeadlyZone> zones = deadlyZones;
  const float half = terrain.size * 0.5F;
  const float low = std::min(terrain.seaFloor, -20.0F) - 50.0F;
  const float high = kRouteWorldMaxHeight + 100.0F;
  const float thick = 40.0F;  // reaches 20 m into the land and 20 m beyond it
  // The extra length makes neighbouring walls overlap at the corners, so no gap is left there.
  const float span = terrain.size + 2.0F * thick;
  const float midY = (low + high) * 0.5F;
  const float tall = high - low;
  zones.push_back({"EdgeNorth", {0.0F, midY, half}, {span, tall, thick}});
  zones.push_back({"EdgeSouth", {0.0F, midY, -half}, {span, tall, thick}});
  zones.push_back({"EdgeEast", {half, midY, 0.0F}, {thick, tall, span}});
  zones.push_back({"EdgeWest", {-half, midY, 0.0F}, {thick, tall, span}});
  return zones;
}

}  // namespace bv
