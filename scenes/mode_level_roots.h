#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/object_ref.h"
#include "scenes/checkpoint_levels.h"

namespace bv {

class Engine;
class GameObject;
class ModePlayHandler;

/// Names inside a level root ("Level n" under the mode's play handler object).
namespace level_roots {
inline constexpr const char* kVehiclePosition = "VehiclePosition";
/// "Checkpoint 1" … in driving order, then the final one.
inline constexpr const char* kCheckpointPrefix = "Checkpoint ";
inline constexpr const char* kFinalCheckpoint = "FinalCheckpoint";
/// The standing arrow of a checkpoint (a TransformHandler).
inline constexpr const char* kMarker = "Marker";
inline constexpr const char* kTrailerPickup = "TrailerPickup";
inline constexpr const char* kInstructions = "Instructions";
inline constexpr const char* kTrailerLimits = "TrailerLimits";
inline constexpr const char* kProps = "Props";
/// Half the height of every trigger box (metres); its bottom sits on the ground.
inline constexpr float kTriggerHeight = 4.0F;
}  // namespace level_roots

/// Builds the levels of `mode` ("trainingmode", "advtrainingmode", "parkingmode") under the
/// mode's play handler object: one inactive root "Level n" per level, unrotated at the
/// origin, holding the mode's progress component (with the checkpoints, the trailer
/// requirement and the pick sound), "VehiclePosition" at the start pose, the gates
/// (triggers tagged "checkpoint", markers with TransformHandler; all but the first hidden),
/// the final checkpoint (tagged "checkpointfinal", its glowing outline blinking), the
/// trailer pickup (tagged "trainingtrailer", a parked trailer that goes with it), the
/// instruction zones under a LevelInstructions, the trailer-limit zones and the props.
/// Fills the handler's MyLevels, LevelsTime, LevelsTitle and LevelsDesc, and, when
/// `mapHolder` is given, adds one inactive map picture "Map n" per level under it (its
/// frames stepped through by TraningMapAnim). `playui` is the level controller's object.
void BuildModeLevelRoots(Engine& engine, std::string_view mode,
                         const std::vector<CheckpointLevel>& levels, GameObject& handlerObject,
                         ModePlayHandler& handler, GameObject* mapHolder, const ObjectRef& playui);

}  // namespace bv
