#pragma once

// Keys of the game state kept in the settings store, for every folder that reads or writes
// them. A subsystem's own keys live in its own header (boot/startup_keys.h,
// ads/ads_settings_keys.h).
namespace bv::settings_keys {

// Progress and choices of the player (first-run values in core/first_run_values.h).
inline constexpr const char* kLevelCompleted = "LevelCompleted";
inline constexpr const char* kLastPlayedLevel = "LastPlayedLevel";
inline constexpr const char* kQualitySetting = "QualitySetting";
inline constexpr const char* kTrafficIntensity = "TrafficIntensity";
inline constexpr const char* kTrafficIntensityPanel = "TrafficIntensityPanel";
inline constexpr const char* kTrafficDirection = "TrafficDirection";
inline constexpr const char* kTimeOfDay = "TimeOfDay";
inline constexpr const char* kSound = "Sound";
inline constexpr const char* kIsAllLevelsUnlocked = "IsAllLevelsUnlocked";
inline constexpr const char* kNoOfAdsRemainForLevelsUnlock = "NoOfAdsRemainForLevelsUnlock";
inline constexpr const char* kIsDriverUnlocked = "IsDriverUnlocked";
inline constexpr const char* kNoOfAdsRemainForDriver = "NoOfAdsRemainForDriver";
inline constexpr const char* kUseHeadphones = "UseHeadphones";
inline constexpr const char* kDifficultyLevel = "DifficultyLevel";

/// "Yes" once offline play is permitted for good: written by the ad manager, read by the
/// start-up flow.
inline constexpr const char* kIsOffline = "IsOffline";

}  // namespace bv::settings_keys
