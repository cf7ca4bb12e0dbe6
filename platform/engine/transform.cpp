/*
 * Builds an object's matrix and converts between quaternions and Euler degrees; both conversions
 * rest on the same order of turns, so a change to one must be matched in the other.
 */
#include "platform/engine/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace bv {

glm::mat4 Transform::Matrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0F), position);
  m *= glm::mat4_cast(rotation);
  return glm::scale(m, scale);
}

glm::quat QuatFromEulerDegrees(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 EulerDegreesFromQuat(const glm::quat& q) {
  // Inverse of Y·X·Z: read the rotation matrix.
  const glm::mat3 m = glm::mat3_cast(q);
  const float sinX = -m[2][1];
  float x = std::asin(glm::clamp(sinX, -1.0F, 1.0F));
  float y = 0.0F;
  float z = 0.0F;
  // Near a pitch of ±90 degrees yaw and roll turn about the same axis, so the other branch gives
  // the whole turn to yaw and leaves roll 0.
  if (std::abs(sinX) < 0.9999F) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
  }
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    if (deg[i] < 0.0F) {
      deg[i] += 360.0F;
    }
    // A tiny negative such as -0.0001 has just become 359.9999; it is reported as 0.
    if (deg[i] >= 359.9995F) {
      deg[i] = 0.0F;
    }
  }
  return deg;
}

}  // namespace bv
