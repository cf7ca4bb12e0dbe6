#pragma once

#include "scenes/level_skies.h"
#include "scenes/route_world_layout.h"

namespace bv {

class Scene;

/// Names of the root objects the route world creates; the level controller and the truck
/// find them by these names ("**/Name" for the driver).
namespace route_world {
/// Sun (a Light); the level controller sets its strength for noon or midnight.
inline constexpr const char* kDirectionalLight = "DirectionalLight";
/// Land chunks, tagged "Terrain" (rendered and colliding).
inline constexpr const char* kTerrain = "Terrain";
/// Road pieces (tagged "Road"), junction pads and yards.
inline constexpr const char* kRoads = "Roads";
/// One child per destination name ("China" … "Quetta"), all inactive; each has a child
/// "StopZone" (a trigger tagged "FinalStop") and its marked bay.
inline constexpr const char* kFinalPoints = "FinalPoints";
/// One child per starting-point name ("China1" … "Quetta"), each a position and heading;
/// the five "SeaPort" ones are inactive.
inline constexpr const char* kStartingPoint = "StartingPoint";
/// Trigger boxes tagged "GameOver": cliff bottoms, harbour water, world edges.
inline constexpr const char* kDeadlyZones = "DeadlyZones";
/// One diversion per junction (inactive), each with arrows "Xp", "Xn", "Zp", "Zn".
inline constexpr const char* kDiversions = "Diversions";
/// One inactive child "LevelDirection (n)" per level, with a LevelsDirections component.
inline constexpr const char* kLevelsDirections = "LevelsDirections";
/// Inactive root of the CarPath objects (both lanes); the level controller spawns them.
inline constexpr const char* kCountryTraffic = "CountryTraffic";
inline constexpr const char* kTrafficHolder = "TrafficHolder";
inline constexpr const char* kTrafficTrigger = "TrafficTrigger";
inline constexpr const char* kPopulationInc = "PopulationInc";
/// The traffic toggle volume: tagged "TToggle", a trigger with a FollowPlayer that the
/// truck sets to follow itself. Named "TToggle" as well.
inline constexpr const char* kTToggle = "TToggle";
/// Harbour water, guard rails' props, trees, rocks, cranes, distant mountains.
inline constexpr const char* kProps = "Props";
/// Sky names registered for the level controller's day and night looks.
inline constexpr const char* kDaySky = level_skies::kDay;
inline constexpr const char* kNightSky = level_skies::kNight;
}  // namespace route_world

/// Builds the route world into `scene`: land, roads, yards, starting points, destinations,
/// deadly zones, diversions and per-level direction sets, traffic paths and the traffic
/// toggle volume, the sun and the props. Every root named in route_world exists afterwards.
void BuildRouteWorld(Scene& scene, const RouteWorldLayout& layout);

/// Moves every starting point of a built world from the road's centre line into the lane the
/// traffic keeps to (the right one when `keepRight`), so a truck placed on it starts in lane.
void PlaceStartsInLane(Scene& scene, const RouteWorldLayout& layout, bool keepRight);

}  // namespace bv
