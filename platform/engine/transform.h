#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace bv {

/// Position, rotation and scale of an object relative to its parent (metres, unit quaternion).
struct Transform {
  glm::vec3 position{0.0F};
  glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
  glm::vec3 scale{1.0F};

  glm::mat4 Matrix() const;
};

/// Euler angles in degrees (pitch about X, yaw about Y, roll about Z), applied Z, X, Y.
glm::quat QuatFromEulerDegrees(const glm::vec3& degrees);
glm::vec3 EulerDegreesFromQuat(const glm::quat& q);

}  // namespace bv
