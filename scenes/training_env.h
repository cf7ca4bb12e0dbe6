#pragma once

#include <optional>
#include <string>

#include "scenes/checkpoint_levels.h"
#include "scenes/level_skies.h"

namespace bv {

class Engine;
class GameObject;

/// Names the training ground uses; the driver finds its objects by them.
namespace training_env {
/// The resource of the ground and its root object.
inline constexpr const char* kResource = "TrainingEnv";
/// The sparkle that marks a passed checkpoint (instantiated by the level progress).
inline constexpr const char* kPickEffect = "CheckpointPickedP";
/// Children of the root.
inline constexpr const char* kSun = "DirectionalLight";
inline constexpr const char* kPad = "Pad";
inline constexpr const char* kFence = "Fence";
inline constexpr const char* kLamps = "Lamps";
inline constexpr const char* kBuildings = "Buildings";
/// Sounds: a checkpoint passed, a trailer hitched.
inline constexpr const char* kPickClip = "CheckpointPick";
inline constexpr const char* kHitchClip = "TrailerHitch";
/// Sky names the level controller asks for by day and by night.
inline constexpr const char* kDaySky = level_skies::kDay;
inline constexpr const char* kNightSky = level_skies::kNight;
}  // namespace training_env

/// The checkpoint modes' levels as read from content/checkpoint_levels.json, once per
/// engine: null (and the reason logged once) when the file is missing or refused.
const CheckpointLevels* CheckpointLevelsOf(Engine& engine);

/// Registers the resources "TrainingEnv" (the ground: asphalt pad with painted lanes and
/// the bays of every level, fence with colliders, lamp posts that light up at midnight, a
/// loading dock, a control tower, the sun and the day and night skies) and
/// "CheckpointPickedP", and the sounds of the checkpoint modes. Nothing is registered when
/// the levels cannot be read: the level controller then refuses to start a checkpoint level.
void RegisterTrainingEnvResources(Engine& engine);

/// Builds the ground for `levels` under `root` (what the resource builds). At `night` the
/// lamps glow and light the pad.
void BuildTrainingEnv(GameObject& root, const CheckpointLevels& levels, bool night);

}  // namespace bv
