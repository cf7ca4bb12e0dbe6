#pragma once

#include <nlohmann/json.hpp>

#include "tests/route_autopilot/autopilot.h"

namespace bv::test {

/// The ground point (x, z) of a driver position [x, y, z].
inline glm::vec2 Ground(const nlohmann::json& position) {
  return {position[0].get<float>(), position[2].get<float>()};
}

/// The truck as the driver's `vehicle` reply gives it (speed turned from km/h to m/s).
inline TruckPose PoseOf(const nlohmann::json& vehicle) {
  TruckPose pose;
  pose.position = Ground(vehicle["position"]);
  pose.yawDegrees = vehicle["yaw"].get<float>();
  pose.speed = vehicle["speed"].get<float>() / 3.6F;
  return pose;
}

/// An object's ground pose from the driver's `object` reply (its yaw is the Y angle).
inline TruckPose ObjectPose(const nlohmann::json& object) {
  TruckPose pose;
  pose.position = Ground(object["position"]);
  pose.yawDegrees = object["rotation"][1].get<float>();
  return pose;
}

}  // namespace bv::test
