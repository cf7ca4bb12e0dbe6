#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace bv {
class Scene;
}

namespace bv::assets {

struct RoadSceneOptions {
  /// Trucks with trailers and cars along the road; every fifth is a truck.
  int vehicles = 50;
  /// A full driving HUD: pedals, arrows, pause, speed and progress, a radial stop
  /// indicator, a camera slider, rich-text messages.
  bool ui = true;
  std::uint32_t seed = 1;
};

/// A generated mountain road level for the viewer, screenshots and benchmarks: hills from
/// a height map (two levels of detail per chunk), a road with kerbs and guard rails carved
/// into them, signs, vehicles on the road, a sun, a camera behind the first truck named
/// "Camera", vehicles named "Vehicle00"…, and the HUD on a canvas named "HUD".
void BuildRoadScene(Scene& scene, const RoadSceneOptions& options = {});

/// The centre line of that road (metres), for placing and moving vehicles along it.
std::vector<glm::vec3> RoadSceneCentreLine(std::uint32_t seed = 1);

}  // namespace bv::assets
