#include "modes/parking_judgement.h"

#include <cmath>

#include "platform/engine/transform.h"

namespace bv::parking {
namespace {

// World coordinates and yaws read back from rotations carry float noise: a truck placed
// exactly 0.4 m beside a bay at X = 10 reads 0.4000006 m off.
constexpr float kOffsetNoise = 1e-4F;
constexpr float kYawNoise = 1e-3F;

}  // namespace

float YawDegrees(const glm::quat& worldRotation) {
  const float yaw = std::fmod(EulerDegreesFromQuat(worldRotation).y, 360.0F);
  return yaw < 0.0F ? yaw + 360.0F : yaw;
}

float SignedYawDifference(float from, float to) {
  float d = std::fmod(to - from, 360.0F);
  if (d < 0.0F) {
    d += 360.0F;
  }
  return d > 180.0F ? d - 360.0F : d;
}

bool IsPositionGood(float truckX, float bayX) {
  return std::fabs(truckX - bayX) <= kMaxOffsetX + kOffsetNoise;
}

bool IsAngleGood(float truckYaw, float bayYaw) {
  return std::fabs(SignedYawDifference(truckYaw, bayYaw)) <= kMaxYawDifference + kYawNoise;
}

}  // namespace bv::parking
