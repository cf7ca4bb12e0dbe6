/*
 * Turns the JSON text of a route world into a checked RouteWorldLayout, or into one line of error.
 * The order of the Read functions matters: the terrain sets the bounds for positions, nodes must
 * exist before the roads that join them, roads before the starting points on them, and all of
 * these before levels and traffic. Each road is sampled, levelled at its ends and only then tested
 * for grade and curves. The first bad field ends the read through Fail, so a half-filled layout is
 * not handed out.
 */
#include "scenes/route_world_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "scenes/content_fields.h"
#include "scenes/road_lines.h"

// Reading content/route_world.json: every field checked, roads sampled and levelled onto their
// pads, levels checked to be joined by roads.
namespace bv {
namespace {

using content::BoolOr;
using content::Fail;
using content::Field;
using content::Number;
using content::NumberOr;
using nlohmann::json;
using road_lines::Horizontal;
using road_lines::Length;
using road_lines::PointAlong;
using road_lines::Sample;

std::string Name(const json& object, const char* field, const std::string& where) {
  return content::NonEmptyString(object, field, where, "a name");
}

// Limits a truck can drive at 40–60 km/h; tighter data is refused rather than built.
constexpr float kMaxGrade = 0.08F;
constexpr float kMinCurveRadius = 25.0F;
constexpr float kMaxHeight = kRouteWorldMaxHeight;
constexpr float kMinHeight = kRouteWorldMinHeight;

// Returns a reference into `object`, so the parsed document must outlive the result. `where` is
// the path that the error shows.
const json& Array(const json& object, const char* field, const std::string& where) {
  const json& v = Field(object, field, where);
  if (!v.is_array()) {
    Fail(where + "." + field + " is not a list");
  }
  return v;
}

// `half` limits x and z only; y is held to the world's height range whatever the size of the land.
glm::vec3 Vec3(const json& value, const std::string& where, float half) {
  if (!value.is_array() || value.size() != 3) {
    Fail(where + " is not [x, y, z]");
  }
  return {Number(value[0], where + "[0]", -half, half),
          Number(value[1], where + "[1]", kMinHeight, kMaxHeight),
          Number(value[2], where + "[2]", -half, half)};
}

// No side may be under 0.5 m, which rules out flat boxes and negative sizes.
glm::vec3 Size3(const json& value, const std::string& where, float most) {
  if (!value.is_array() || value.size() != 3) {
    Fail(where + " is not [x, y, z]");
  }
  return {Number(value[0], where + "[0]", 0.5F, most), Number(value[1], where + "[1]", 0.5F, most),
          Number(value[2], where + "[2]", 0.5F, most)};
}

// The half extent (metres) of the flat pad or yard at a node, or 0 for a dead end.
float PadHalf(const RouteNode& node, float padSize) {
  switch (node.kind) {
    case RouteNode::Kind::Destination:
      // The longer side counts, so the road is level across the yard from whichever side it comes:
      // a yard of 36 by 50 m gives 25.
      return std::max(node.yardSize.x, node.yardSize.y) * 0.5F;
    case RouteNode::Kind::Junction:
      return padSize * 0.5F;
    case RouteNode::Kind::End:
      break;
  }
  return 0.0F;
}

// A road meets a junction's pad or a yard at the node's height, which is flat: over the pad
// the road is level, and on a ramp beyond it it eases back to its own heights.
void LevelEnds(std::vector<glm::vec3>& pts, const RouteNode& from, const RouteNode& to,
               const RouteWorldLayout& layout) {
  constexpr float kRamp = 40.0F;
  for (const bool atStart : {true, false}) {
    const RouteNode& node = atStart ? from : to;
    const float flat = PadHalf(node, layout.junctionPadSize) + 2.0F;
    // A dead end has no pad to meet, so the road keeps its own heights there.
    if (node.kind == RouteNode::Kind::End) {
      continue;
    }
    float along = 0.0F;
    for (std::size_t k = 0; k < pts.size(); ++k) {
      // k counts points from the end being levelled, i is the same point's place in the list; for
      // the `to` end of 10 points, k = 0 is i = 9.
      const std::size_t i = atStart ? k : pts.size() - 1 - k;
      if (k > 0) {
        const std::size_t prev = atStart ? i - 1 : i + 1;
        // Measured on the plane, so the heights rewritten in this loop do not alter the distance.
        along += Horizontal(pts[i], pts[prev]);
      }
      if (along >= flat + kRamp) {
        break;
      }
      float w = std::clamp((along - flat) / kRamp, 0.0F, 1.0F);
      // Eased at both ends of the ramp, so that it starts and stops without a kink. At 35 m from a
      // 26 m pad w is 0.5, and a point at 14 m beside a node at 10 m moves to 12 m.
      w = w * w * (3.0F - 2.0F * w);
      pts[i].y = node.position.y + (pts[i].y - node.position.y) * w;
    }
  }
}

// Must run after LevelEnds, because easing the road onto a pad can make it steeper than its
// authored heights. The error names the first offending point.
void CheckDrivable(const RouteRoad& road) {
  const auto& p = road.points;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const float run = Horizontal(p[i], p[i + 1]);
    // Also protects what follows: the grade divides by this run, and the curve check normalises
    // the same steps.
    if (run < 1e-3F) {
      Fail("road " + road.name + " has two points at the same place");
    }
    // Uphill and downhill count alike. Over a 4 m step at most 0.32 m of height is allowed; 0.4 m
    // would be 10 % and is refused.
    const float grade = std::abs(p[i + 1].y - p[i].y) / run;
    if (grade > kMaxGrade) {
      std::ostringstream s;
      s << "road " << road.name << " is too steep (" << std::lround(grade * 100.0F)
        << " % near point " << i << ", at most 8 %)";
      Fail(s.str());
    }
  }
  // Estimates the curve at each inner point from the turn between the step before it and the step
  // after it, seen from above.
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    const glm::vec2 a = glm::normalize(glm::vec2(p[i].x - p[i - 1].x, p[i].z - p[i - 1].z));
    const glm::vec2 b = glm::normalize(glm::vec2(p[i + 1].x - p[i].x, p[i + 1].z - p[i].z));
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0F, 1.0F));
    // A straight stretch has no radius to speak of, and dividing by its angle could mean dividing
    // by zero.
    if (angle < 1e-4F) {
      continue;
    }
    // The mean length of the two steps stands for the arc, and arc over angle is the radius. With
    // 4 m steps a turn of 0.1 rad is a radius of 40 m and passes; 0.2 rad is 20 m and is refused.
    const float arm = 0.5F * (Horizontal(p[i - 1], p[i]) + Horizontal(p[i], p[i + 1]));
    const float radius = arm / angle;
    if (radius < kMinCurveRadius) {
      std::ostringstream s;
      s << "road " << road.name << " bends too tightly (radius " << std::lround(radius)
        << " m near point " << i << ", at least 25 m)";
      Fail(s.str());
    }
  }
}

// Which axis direction a road leaves a junction in: 0 +X, 1 -X, 2 +Z, 3 -Z.
int LeavingAxis(const glm::vec3& junction, const glm::vec3& next, const std::string& road,
                const std::string& node) {
  const float dx = next.x - junction.x;
  const float dz = next.z - junction.z;
  if (std::abs(dz) <= 0.5F && std::abs(dx) > 0.5F) {
    return dx > 0.0F ? 0 : 1;
  }
  if (std::abs(dx) <= 0.5F && std::abs(dz) > 0.5F) {
    return dz > 0.0F ? 2 : 3;
  }
  // No axis is left to return, so this relies on Fail not coming back; ReadKind ends in the same
  // way.
  Fail("road " + road + " does not leave junction " + node + " along a world axis");
}

// Fields read through NumberOr fall back to the defaults of RouteTerrain, while `size` has to be
// given.
RouteTerrain ReadTerrain(const json& t) {
  const std::string w = "terrain";
  RouteTerrain terrain;
  terrain.size = Number(Field(t, "size", w), w + ".size", 200.0F, 5000.0F);
  terrain.cellSize = NumberOr(t, "cellSize", w, terrain.cellSize, 1.0F, 16.0F);
  // The cast drops any fraction before the chunk check below uses the value.
  terrain.chunkCells = static_cast<int>(
      NumberOr(t, "chunkCells", w, static_cast<float>(terrain.chunkCells), 4.0F, 64.0F));
  const float cells = terrain.size / terrain.cellSize;
  // The land must divide into whole cells and the cells into whole chunks. 1600 m at 4 m is 400
  // cells, or 25 chunks of 16; 1608 m gives 402 cells and is refused. The small tolerance allows
  // for rounding in the division.
  if (std::abs(cells - std::round(cells)) > 1e-3F ||
      static_cast<int>(std::round(cells)) % terrain.chunkCells != 0) {
    Fail("terrain.size must be a whole number of chunks of chunkCells × cellSize metres");
  }
  terrain.landHeight = NumberOr(t, "landHeight", w, terrain.landHeight, kMinHeight, kMaxHeight);
  terrain.northStartZ = NumberOr(t, "northStartZ", w, terrain.northStartZ, -5000.0F, 5000.0F);
  terrain.northRise = NumberOr(t, "northRise", w, terrain.northRise, -200.0F, 400.0F);
  terrain.coastZ = NumberOr(t, "coastZ", w, terrain.coastZ, -5000.0F, 5000.0F);
  terrain.seaLevel = NumberOr(t, "seaLevel", w, terrain.seaLevel, kMinHeight, kMaxHeight);
  // Read after seaLevel, which is its upper limit: the floor cannot lie above the water.
  terrain.seaFloor = NumberOr(t, "seaFloor", w, terrain.seaFloor, kMinHeight, terrain.seaLevel);
  terrain.noiseAmplitude = NumberOr(t, "noiseAmplitude", w, terrain.noiseAmplitude, 0.0F, 50.0F);
  terrain.seed = static_cast<std::uint32_t>(NumberOr(t, "seed", w, 7.0F, 0.0F, 1e6F));
  if (auto it = t.find("hills"); it != t.end()) {
    if (!it->is_array()) {
      Fail("terrain.hills is not a list");
    }
    // Holds the full size, not half of it, so a hill may be centred beyond the land's edge and
    // still slope into it. On 1600 m of land, which ends at 800, x may go up to 1600.
    const float half = terrain.size;
    for (std::size_t i = 0; i < it->size(); ++i) {
      const json& h = (*it)[i];
      const std::string hw = "terrain.hills[" + std::to_string(i) + "]";
      RouteHill hill;
      hill.centre = {Number(Field(h, "x", hw), hw + ".x", -half, half),
                     Number(Field(h, "z", hw), hw + ".z", -half, half)};
      hill.radius = Number(Field(h, "radius", hw), hw + ".radius", 5.0F, 2000.0F);
      // A negative height makes a hollow instead of a hill.
      hill.height = Number(Field(h, "height", hw), hw + ".height", -200.0F, 400.0F);
      terrain.hills.push_back(hill);
    }
  }
  return terrain;
}

RouteNode::Kind ReadKind(const json& n, const std::string& where) {
  const std::string kind = Name(n, "kind", where);
  if (kind == "junction") {
    return RouteNode::Kind::Junction;
  }
  if (kind == "destination") {
    return RouteNode::Kind::Destination;
  }
  if (kind == "end") {
    return RouteNode::Kind::End;
  }
  Fail(where + ".kind \"" + kind + "\" is not junction, destination or end");
}

// Fills layout.nodes, where ReadRoads and ReadLevels look names up. Names must be unique, as
// FindNode returns only the first match.
void ReadNodes(const json& root, RouteWorldLayout& layout, float half) {
  const json& nodes = Array(root, "nodes", "layout");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::string w = "nodes[" + std::to_string(i) + "]";
    RouteNode node;
    node.name = Name(nodes[i], "name", w);
    // Once the name is known, errors use it instead of the index in the list.
    const std::string nw = "node " + node.name;
    if (!seen.insert(node.name).second) {
      Fail(nw + " is named twice");
    }
    node.kind = ReadKind(nodes[i], nw);
    node.position = Vec3(Field(nodes[i], "position", nw), nw + ".position", half);
    // The yard fields are read for destinations only; on other kinds they are ignored and the
    // defaults stay.
    if (node.kind == RouteNode::Kind::Destination) {
      if (auto it = nodes[i].find("yardSize"); it != nodes[i].end()) {
        if (!it->is_array() || it->size() != 2) {
          Fail(nw + ".yardSize is not [x, z]");
        }
        node.yardSize = {Number((*it)[0], nw + ".yardSize[0]", 12.0F, 200.0F),
                         Number((*it)[1], nw + ".yardSize[1]", 12.0F, 200.0F)};
      }
      if (auto it = nodes[i].find("stopZoneSize"); it != nodes[i].end()) {
        node.stopZoneSize = Size3(*it, nw + ".stopZoneSize", 60.0F);
      }
      // Defaults are checked as well: a yard 12 m deep that names no stop zone is refused, because
      // the default zone is 16 m deep. yardSize.y is the extent along z.
      if (node.stopZoneSize.x > node.yardSize.x || node.stopZoneSize.z > node.yardSize.y) {
        Fail(nw + ".stopZoneSize does not fit in its yard");
      }
    }
    layout.nodes.push_back(node);
  }
}

// Needs the finished nodes, sampleSpacing and junctionPadSize. Each road is checked in full before
// it is added, and the node pointers stay valid because layout.nodes no longer grows.
void ReadRoads(const json& root, RouteWorldLayout& layout, float half) {
  const json& roads = Array(root, "roads", "layout");
  std::set<std::string> seen;
  // For each junction, the axis directions already taken, kept across all roads. With four axes a
  // junction can join at most four roads.
  std::map<std::string, std::set<int>> axesUsed;
  for (std::size_t i = 0; i < roads.size(); ++i) {
    const std::string w = "roads[" + std::to_string(i) + "]";
    RouteRoad road;
    road.name = Name(roads[i], "name", w);
    const std::string rw = "road " + road.name;
    if (!seen.insert(road.name).second) {
      Fail(rw + " is named twice");
    }
    road.from = Name(roads[i], "from", rw);
    road.to = Name(roads[i], "to", rw);
    const RouteNode* from = layout.FindNode(road.from);
    const RouteNode* to = layout.FindNode(road.to);
    if (from == nullptr || to == nullptr) {
      Fail(rw + " joins the unknown node " + (from == nullptr ? road.from : road.to));
    }
    if (from == to) {
      Fail(rw + " starts and ends at the same node");
    }
    if (auto it = roads[i].find("controls"); it != roads[i].end()) {
      if (!it->is_array()) {
        Fail(rw + ".controls is not a list");
      }
      for (std::size_t c = 0; c < it->size(); ++c) {
        road.controls.push_back(Vec3((*it)[c], rw + ".controls[" + std::to_string(c) + "]", half));
      }
    }
    road.railLeft = BoolOr(roads[i], "railLeft", rw, false);
    road.railRight = BoolOr(roads[i], "railRight", rw, false);
    // The authored line with both nodes as its ends, so it has at least two points even when there
    // are no controls.
    std::vector<glm::vec3> knots{from->position};
    knots.insert(knots.end(), road.controls.begin(), road.controls.end());
    knots.push_back(to->position);
    for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
      // Checked before the axes are read: with 2 m between neighbours at least one of dx and dz is
      // beyond LeavingAxis's 0.5 m tolerance.
      if (Horizontal(knots[k], knots[k + 1]) < 2.0F) {
        Fail(rw + " has two points closer than 2 m");
      }
    }
    // Looks at both ends, each paired with the point next to it. Without controls that point is
    // the opposite node.
    for (const auto& [node, next] :
         {std::pair{from, knots[1]}, std::pair{to, knots[knots.size() - 2]}}) {
      // insert reports false when the axis was already in the set, which means an earlier road
      // leaves the junction that way.
      if (node->kind == RouteNode::Kind::Junction &&
          !axesUsed[node->name]
               .insert(LeavingAxis(node->position, next, road.name, node->name))
               .second) {
        Fail("two roads leave junction " + node->name + " in the same direction");
      }
    }
    // These three steps depend on their order: sampling makes the points, levelling moves their
    // heights, and the check judges the line as it will be driven.
    road.points = Sample(knots, layout.sampleSpacing);
    LevelEnds(road.points, *from, *to, layout);
    CheckDrivable(road);
    layout.roads.push_back(std::move(road));
  }
}

// Needs the sampled roads, since position and heading are taken from their points and not from the
// file.
void ReadStartPoints(const json& root, RouteWorldLayout& layout) {
  const json& starts = Array(root, "startPoints", "layout");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::string w = "startPoints[" + std::to_string(i) + "]";
    RouteStartPoint s;
    s.name = Name(starts[i], "name", w);
    const std::string sw = "starting point " + s.name;
    if (!seen.insert(s.name).second) {
      Fail(sw + " is named twice");
    }
    s.road = Name(starts[i], "road", sw);
    const RouteRoad* road = layout.FindRoad(s.road);
    if (road == nullptr) {
      Fail(sw + " lies on the unknown road " + s.road);
    }
    const float length = Length(road->points);
    // Keeps the start 5 m away from either end of the road, so a road shorter than 10 m cannot
    // hold one.
    s.distance = Number(Field(starts[i], "distance", sw), sw + ".distance", 5.0F, length - 5.0F);
    s.towards = Name(starts[i], "towards", sw);
    if (s.towards != road->from && s.towards != road->to) {
      Fail(sw + " faces " + s.towards + ", which is not an end of road " + s.road);
    }
    std::size_t seg = 0;
    s.position = PointAlong(road->points, s.distance, seg);
    glm::vec3 dir = road->points[seg + 1] - road->points[seg];
    // Points run from `from` to `to`, so the direction is turned round for a truck that faces
    // `from`.
    if (s.towards == road->from) {
      dir = -dir;
    }
    // x comes first so that 0 degrees is +Z: a direction along +X gives 90, and turned round it
    // gives -90. The factor turns radians into degrees.
    s.heading = std::atan2(dir.x, dir.z) * 57.29578F;
    // True only for names that begin with this prefix, since the search is limited to position 0.
    s.startsInactive = s.name.rfind("SeaPort", 0) == 0;
    layout.startPoints.push_back(s);
  }
}

// `half` receives the full land size here, so a zone may be centred beyond the land's edge. Names
// are not checked for repeats.
void ReadDeadlyZones(const json& root, RouteWorldLayout& layout, float half) {
  const json& zones = Array(root, "deadlyZones", "layout");
  for (std::size_t i = 0; i < zones.size(); ++i) {
    const std::string w = "deadlyZones[" + std::to_string(i) + "]";
    RouteDeadlyZone z;
    z.name = Name(zones[i], "name", w);
    z.centre = Vec3(Field(zones[i], "centre", "deadly zone " + z.name),
                    "deadly zone " + z.name + ".centre", half);
    z.size = Size3(Field(zones[i], "size", "deadly zone " + z.name),
                   "deadly zone " + z.name + ".size", 4000.0F);
    layout.deadlyZones.push_back(z);
  }
}

// Checks each neighbouring pair from index `first` on: levels pass 1 to step over the starting
// point, traffic passes 0. The last name needs no lookup of its own, because road ends are known
// nodes and an unknown name therefore has no road.
void CheckJoined(const RouteWorldLayout& layout, const std::vector<std::string>& nodes,
                 std::size_t first, const std::string& where) {
  for (std::size_t i = first; i + 1 < nodes.size(); ++i) {
    if (layout.FindNode(nodes[i]) == nullptr) {
      Fail(where + " passes the unknown node " + nodes[i]);
    }
    if (layout.RoadBetween(nodes[i], nodes[i + 1]) == nullptr) {
      Fail(where + " has no road from " + nodes[i] + " to " + nodes[i + 1]);
    }
  }
}

// Checks each route against the starting points, nodes and roads read before, so that LevelPath
// finds every piece it needs.
void ReadLevels(const json& root, RouteWorldLayout& layout) {
  const json& levels = Array(root, "levels", "layout");
  std::set<int> seen;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::string w = "levels[" + std::to_string(i) + "]";
    RouteLevelRoute level;
    level.levelNumber =
        static_cast<int>(Number(Field(levels[i], "level", w), w + ".level", 1.0F, 10000.0F));
    const std::string lw = "level " + std::to_string(level.levelNumber);
    // Compared after the cast to int, so two numbers that differ only in their fraction count as
    // the same level.
    if (!seen.insert(level.levelNumber).second) {
      Fail(lw + " is listed twice");
    }
    const json& route = Array(levels[i], "route", lw);
    for (const json& n : route) {
      if (!n.is_string()) {
        Fail(lw + ".route holds something that is not a name");
      }
      level.route.push_back(n.get<std::string>());
    }
    // Must come before the lines below, which read the first, second and last entries.
    if (level.route.size() < 2) {
      Fail(lw + ".route needs a starting point and a destination");
    }
    const RouteStartPoint* start = layout.FindStartPoint(level.route.front());
    if (start == nullptr) {
      Fail(lw + " starts at the unknown starting point " + level.route.front());
    }
    // LevelPath leaves the start in the direction of `towards` and carries on from route[1], so
    // the two have to be the same node.
    if (level.route[1] != start->towards) {
      Fail(lw + " leaves " + start->name + " towards " + level.route[1] + " but the truck faces " +
           start->towards);
    }
    const RouteNode* end = layout.FindNode(level.route.back());
    if (end == nullptr || end->kind != RouteNode::Kind::Destination) {
      Fail(lw + " ends at " + level.route.back() + ", which is not a destination");
    }
    // A route of two entries has no pair left to check here; its one node has already been matched
    // with the start's road.
    CheckJoined(layout, level.route, 1, lw);
    const json& dirs = Array(levels[i], "directions", lw);
    for (std::size_t d = 0; d < dirs.size(); ++d) {
      const std::string dw = lw + ".directions[" + std::to_string(d) + "]";
      RouteDiversionFlags f;
      f.diversion = Name(dirs[d], "diversion", dw);
      const RouteNode* node = layout.FindNode(f.diversion);
      if (node == nullptr || node->kind != RouteNode::Kind::Junction) {
        Fail(dw + " names " + f.diversion + ", which is not a junction");
      }
      // Arrows that are not mentioned stay off.
      f.xp = BoolOr(dirs[d], "xp", dw, false);
      f.xn = BoolOr(dirs[d], "xn", dw, false);
      f.zp = BoolOr(dirs[d], "zp", dw, false);
      f.zn = BoolOr(dirs[d], "zn", dw, false);
      level.directions.push_back(f);
    }
    layout.levels.push_back(std::move(level));
  }
}

// Reads the lines that traffic follows. Their nodes are checked in the way PathThrough will walk
// them.
void ReadTraffic(const json& root, RouteWorldLayout& layout) {
  const json& paths = Array(root, "traffic", "layout");
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string w = "traffic[" + std::to_string(i) + "]";
    RouteTrafficPath path;
    path.name = Name(paths[i], "name", w);
    const std::string pw = "traffic path " + path.name;
    for (const json& n : Array(paths[i], "nodes", pw)) {
      if (!n.is_string()) {
        Fail(pw + ".nodes holds something that is not a name");
      }
      path.nodes.push_back(n.get<std::string>());
    }
    path.closed = BoolOr(paths[i], "closed", pw, false);
    path.density = NumberOr(paths[i], "density", pw, path.density, 0.0F, 0.5F);
    // Also makes sure that the front() below has an element to read.
    if (path.nodes.size() < 2) {
      Fail(pw + " needs at least two nodes");
    }
    std::vector<std::string> chain = path.nodes;
    if (path.closed) {
      // The first node is repeated so that the closing road is checked too: a loop A, B, C needs
      // the roads A-B, B-C and C-A. Only the copy is extended; path.nodes keeps its length.
      chain.push_back(chain.front());
    }
    CheckJoined(layout, chain, 0, pw);
    layout.traffic.push_back(std::move(path));
  }
}

}  // namespace

std::optional<RouteWorldLayout> ParseRouteWorldLayout(const std::string& text,
                                                      const std::string& source,
                                                      std::string& error) {
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
  // catches.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = source + ": not a JSON object";
    return std::nullopt;
  }
  return content::ReadOrReport(source, error, [&] {
    RouteWorldLayout layout;
    // Comes first because the size of the land bounds every position below.
    layout.terrain = ReadTerrain(Field(root, "terrain", "layout"));
    layout.roadWidth = NumberOr(root, "roadWidth", "layout", layout.roadWidth, 7.0F, 20.0F);
    layout.sampleSpacing =
        NumberOr(root, "sampleSpacing", "layout", layout.sampleSpacing, 1.0F, 8.0F);
    // Its lower limit is the road width read just above, so a pad is never narrower than the road.
    layout.junctionPadSize = NumberOr(root, "junctionPadSize", "layout", layout.junctionPadSize,
                                      layout.roadWidth, 60.0F);
    layout.junctionTurnRadius =
        NumberOr(root, "junctionTurnRadius", "layout", layout.junctionTurnRadius, 8.0F, 40.0F);
    // Keeps nodes and controls 20 m inside the land, which is how far the edge walls of
    // AllDeadlyZones reach in: on 1600 m of land, 780 m from the centre.
    const float half = layout.terrain.size * 0.5F - 20.0F;
    ReadNodes(root, layout, half);
    ReadRoads(root, layout, half);
    ReadStartPoints(root, layout);
    ReadDeadlyZones(root, layout, layout.terrain.size);
    ReadLevels(root, layout);
    ReadTraffic(root, layout);
    return layout;
  });
}

std::optional<RouteWorldLayout> LoadRouteWorldLayout(const std::filesystem::path& contentDir,
                                                     std::string& error) {
  return content::ParseFile(contentDir / "route_world.json", error, ParseRouteWorldLayout);
}

}  // namespace bv
