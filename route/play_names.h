#pragma once

namespace bv::play {

// Mode names as the game state carries them.
inline constexpr const char* kRouteMode = "brimvalemode";
inline constexpr const char* kTrainingMode = "trainingmode";
inline constexpr const char* kParkingMode = "parkingmode";
inline constexpr const char* kAdvTrainingMode = "advtrainingmode";

// Scenes the level leaves for.
inline constexpr const char* kPlayScene = "Play";
inline constexpr const char* kLoadingScene = "Loading";

/// The reward key of skipping a level.
inline constexpr const char* kSkipLevelReward = "SkipLevel";

}  // namespace bv::play
