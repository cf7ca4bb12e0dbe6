#pragma once

#include <optional>
#include <string_view>

namespace bv::modes {

/// Mode names as GameManager::CurrentMode holds them.
inline constexpr std::string_view kTrainingMode = "trainingmode";
inline constexpr std::string_view kAdvTrainingMode = "advtrainingmode";
inline constexpr std::string_view kParkingMode = "parkingmode";

/// Trigger tags the checkpoint truck reacts to, and the truck's own tag.
inline constexpr std::string_view kCheckpointTag = "checkpoint";
inline constexpr std::string_view kFinalCheckpointTag = "checkpointfinal";
inline constexpr std::string_view kTrailerPickupTag = "trainingtrailer";
inline constexpr std::string_view kPlayerTag = "Player";

/// The stored progress of one checkpoint mode: U (levels open) and C (level to play).
struct ModeKeys {
  const char* completed;
  const char* current;
};

inline constexpr ModeKeys kTrainingKeys{"training_levels_completed", "current_training_level"};
inline constexpr ModeKeys kAdvTrainingKeys{"advtraining_levels_completed",
                                           "current_advtraining_level"};
inline constexpr ModeKeys kParkingKeys{"parking_levels_completed", "current_parking_level"};

inline std::optional<ModeKeys> KeysOfMode(std::string_view mode) {
  if (mode == kTrainingMode) {
    return kTrainingKeys;
  }
  if (mode == kAdvTrainingMode) {
    return kAdvTrainingKeys;
  }
  if (mode == kParkingMode) {
    return kParkingKeys;
  }
  return std::nullopt;
}

}  // namespace bv::modes
