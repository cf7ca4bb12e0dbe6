#pragma once

#include <glm/gtc/quaternion.hpp>

namespace bv::parking {

/// Largest sideways offset (metres, along world X) that counts as centred in the bay.
inline constexpr float kMaxOffsetX = 0.4F;
/// Largest heading difference (degrees) that counts as straight in the bay.
inline constexpr float kMaxYawDifference = 5.625F;
/// Below this speed (km/h) the stop in the final checkpoint is judged at all, and below
/// kFinishSpeed it finishes the level.
inline constexpr float kJudgeSpeed = 5.0F;
inline constexpr float kFinishSpeed = 3.0F;

/// Yaw of a world rotation about the vertical axis, 0..360 degrees.
float YawDegrees(const glm::quat& worldRotation);
/// Signed shortest turn (degrees, -180..180] from yaw `from` to yaw `to`.
float SignedYawDifference(float from, float to);
/// Centred: |truckX - bayX| <= kMaxOffsetX.
bool IsPositionGood(float truckX, float bayX);
/// Straight: the truck's yaw is within kMaxYawDifference of the bay's (facing the other way
/// is not straight).
bool IsAngleGood(float truckYaw, float bayYaw);

}  // namespace bv::parking
