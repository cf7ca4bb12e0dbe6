#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace bv {

/// A place where roads meet or end. Junctions carry a diversion (the guidance arrows "Xp",
/// "Xn", "Zp", "Zn"); a destination is a yard with its stop bay; an end is a dead end.
struct RouteNode {
  enum class Kind { Junction, Destination, End };
  std::string name;
  Kind kind = Kind::Junction;
  /// World metres; y is the road height there.
  glm::vec3 position{0.0F};
  /// Destinations: the yard's flat pad (x, z metres) and the stop zone inside it.
  glm::vec2 yardSize{36.0F, 36.0F};
  glm::vec3 stopZoneSize{8.0F, 4.0F, 16.0F};
};

/// One road between two nodes. `controls` are the authored points between the ends (world
/// metres, y = road height); `points` is the centre line the loader samples from them, from
/// `from` to `to`, about `sampleSpacing` metres apart.
struct RouteRoad {
  std::string name;
  std::string from;
  std::string to;
  std::vector<glm::vec3> controls;
  /// Guard rails on the left / right side of travel from `from` to `to` (cliff sides).
  bool railLeft = false;
  bool railRight = false;
  std::vector<glm::vec3> points;
};

/// A starting point on a road: `distance` metres from the road's `from` end, the truck
/// facing along the road towards the node `towards`.
struct RouteStartPoint {
  std::string name;
  std::string road;
  float distance = 0.0F;
  std::string towards;
  /// Filled by the loader: world position (on the centre line) and heading in degrees about
  /// +Y (0 faces +Z, 90 faces +X).
  glm::vec3 position{0.0F};
  float heading = 0.0F;
  /// The harbour starting points are inactive until a level uses one.
  bool startsInactive = false;
};

/// A box tagged "GameOver": over a cliff bottom, the harbour water or a world edge.
struct RouteDeadlyZone {
  std::string name;
  glm::vec3 centre{0.0F};
  glm::vec3 size{1.0F};
};

/// Which arrows of one diversion a level shows.
struct RouteDiversionFlags {
  std::string diversion;
  bool xp = false;
  bool xn = false;
  bool zp = false;
  bool zn = false;
};

/// One level's way through the network: the starting point, then the nodes passed in order,
/// ending at the destination; and its "LevelDirection (n)" set.
struct RouteLevelRoute {
  int levelNumber = 0;
  std::vector<std::string> route;
  std::vector<RouteDiversionFlags> directions;
};

/// A traffic loop or line through consecutive nodes; both lanes carry traffic.
struct RouteTrafficPath {
  std::string name;
  std::vector<std::string> nodes;
  bool closed = false;
  /// Vehicles per metre of lane before the traffic setting overrides it.
  float density = 0.02F;
};

/// A gaussian hill or mountain on the land (metres).
struct RouteHill {
  glm::vec2 centre{0.0F};
  float radius = 100.0F;
  float height = 50.0F;
};

/// The land: a square of `size` metres centred on the origin, sampled every `cellSize`
/// metres; plains at `landHeight`, rising by `northRise` towards +Z from `northStartZ`, the
/// sea (`seaLevel`, floor `seaFloor`) south of `coastZ`, plus hills and a little noise.
struct RouteTerrain {
  float size = 1600.0F;
  float cellSize = 4.0F;
  int chunkCells = 16;
  float landHeight = 8.0F;
  float northStartZ = 250.0F;
  float northRise = 20.0F;
  float coastZ = -490.0F;
  float seaLevel = 0.0F;
  float seaFloor = -8.0F;
  float noiseAmplitude = 4.0F;
  std::uint32_t seed = 7;
  std::vector<RouteHill> hills;
};

/// The heights a route world may span (metres); a layout reaching beyond them is refused.
inline constexpr float kRouteWorldMinHeight = -50.0F;
inline constexpr float kRouteWorldMaxHeight = 500.0F;

/// The route world as authored in content/route_world.json, checked and sampled.
struct RouteWorldLayout {
  RouteTerrain terrain;
  /// Asphalt width (metres): two lanes of a heavy truck and oncoming traffic.
  float roadWidth = 9.0F;
  /// Metres from the centre line to the middle of either lane: where traffic drives and the
  /// player's truck starts.
  float LaneOffset() const { return roadWidth * 0.25F; }
  float sampleSpacing = 4.0F;
  /// Side of the square asphalt pad at each junction (metres): room for a truck to turn.
  float junctionPadSize = 26.0F;
  /// Radius (metres) of the turn that the level and traffic paths take through a junction
  /// instead of its corner.
  float junctionTurnRadius = 16.0F;
  std::vector<RouteNode> nodes;
  std::vector<RouteRoad> roads;
  std::vector<RouteStartPoint> startPoints;
  std::vector<RouteDeadlyZone> deadlyZones;
  std::vector<RouteLevelRoute> levels;
  std::vector<RouteTrafficPath> traffic;

  const RouteNode* FindNode(const std::string& name) const;
  const RouteRoad* FindRoad(const std::string& name) const;
  /// The road joining two nodes (either way round), or null.
  const RouteRoad* RoadBetween(const std::string& a, const std::string& b) const;
  const RouteStartPoint* FindStartPoint(const std::string& name) const;
  const RouteLevelRoute* FindLevel(int levelNumber) const;

  /// Road centre points (world metres) from level `levelNumber`'s starting point to the
  /// centre of its destination's stop zone, at most about `sampleSpacing` metres apart and
  /// following the roads; through a junction where it turns it takes an arc of
  /// `junctionTurnRadius` over the junction's pad instead of the corner. Empty for a level
  /// the layout does not have. The autopilot drives along it.
  std::vector<glm::vec3> LevelPath(int levelNumber) const;
  /// The centre line through consecutive nodes (and back to the first when `closed`), with
  /// the same arcs through the junctions where it turns. A closed line starts half way
  /// along its first road.
  std::vector<glm::vec3> PathThrough(const std::vector<std::string>& nodes, bool closed) const;
  /// Natural land height (metres) before the roads are cut into it.
  float NaturalHeight(float x, float z) const;
  /// The authored deadly zones plus four walls around the world's edges (reaching from the
  /// sea floor to well above the highest hill), so a truck never falls for ever.
  std::vector<RouteDeadlyZone> AllDeadlyZones() const;
};

/// Reads content/route_world.json under `contentDir`. Refuses the whole file (nullopt, and
/// one line in `error` naming the item and what is wrong) for unreadable JSON, a missing or
/// unknown name, a number out of range, a road that is too steep (grade above 8 %) or
/// bends tighter than 25 m, or a level whose route is not joined by roads.
std::optional<RouteWorldLayout> LoadRouteWorldLayout(const std::filesystem::path& contentDir,
                                                     std::string& error);
/// The same from text already read; `source` names it in the error.
std::optional<RouteWorldLayout> ParseRouteWorldLayout(const std::string& text,
                                                      const std::string& source,
                                                      std::string& error);

}  // namespace bv
