#pragma once

#include <cmath>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace bv::physics {

inline btVector3 ToBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform ToBt(const glm::vec3& p, const glm::quat& q) {
  return btTransform(ToBt(q), ToBt(p));
}

inline bool IsFinite(float f) {
  return std::isfinite(f);
}
inline bool IsFinite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFinite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool IsFinite(const btVector3& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
inline bool IsFinite(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return IsFinite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) &&
         std::isfinite(q.z()) && std::isfinite(q.w());
}

/// A finite value or the fallback: what the game, a sensor or a setting hands over is
/// filtered this way before it can reach Bullet.
inline float Finite(float f, float fallback = 0.0F) {
  return std::isfinite(f) ? f : fallback;
}
inline glm::vec3 Finite(const glm::vec3& v, const glm::vec3& fallback = glm::vec3(0.0F)) {
  return IsFinite(v) ? v : fallback;
}
/// A unit quaternion, or identity when the input is not finite or has no length.
inline glm::quat SafeRotation(const glm::quat& q) {
  const float len = glm::length(q);
  if (!IsFinite(q) || !(len > 1e-6F)) {
    return glm::quat(1.0F, 0.0F, 0.0F, 0.0F);
  }
  return q / len;
}

}  // namespace bv::physics
