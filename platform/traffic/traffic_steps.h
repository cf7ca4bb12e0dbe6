#pragma once

// Step helpers shared by the traffic parts' sources.
#include <cmath>
#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/physics/collision_layers.h"
#include "platform/physics/physics_world.h"

namespace bv::traffic_detail {

inline constexpr float kStep = 0.02F;
// Far traffic casts its ground ray every few steps only (in between it follows the lane's
// slope).
inline constexpr std::uint64_t kFarGroundEvery = 8;

inline float Dt(const Component& c) {
  const float dt = static_cast<float>(c.engine().time().fixedDelta);
  return dt > 0.0F ? dt : kStep;
}

/// The number of the current physics step; vehicles take turns by their id.
inline std::uint64_t StepNumber(const Component& c) {
  return static_cast<std::uint64_t>(std::llround(c.engine().time().fixedTime / Dt(c)));
}

inline bool MyTurn(const Component& c, std::uint64_t every) {
  return (StepNumber(c) + c.id()) % every == 0;
}

inline float Yaw(const glm::vec3& dir) {
  return std::atan2(dir.x, dir.z);
}

/// The height of the solid ground under `p` (a ray from 1.5 m above it, 4 m down); `p.y`
/// and `found` false when there is none.
inline float GroundUnder(const Component& c, const glm::vec3& p, bool& found) {
  found = false;
  auto* world = c.engine().GetService<PhysicsWorld>();
  if (world == nullptr) {
    return p.y;
  }
  const auto hit = world->Raycast(p + glm::vec3(0, 1.5F, 0), {0, -1, 0}, 4.0F, layers::kStatic);
  if (!hit) {
    return p.y;
  }
  found = true;
  return hit->point.y;
}

}  // namespace bv::traffic_detail
