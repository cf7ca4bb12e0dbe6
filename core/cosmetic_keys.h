#pragma once

#include <string>

// Keys of the truck cosmetics (country flag, steering-wheel skin, eagle companion) in the
// settings store: the menu writes them, the level scene reads them.
namespace bv::cosmetic_keys {

/// 0-based number of the chosen country flag; -1 until one was chosen.
inline constexpr const char* kCurrentFlag = "CurrentFlag";
/// "Yes" while the chosen flag flies on the trucks.
inline constexpr const char* kFlagSelected = "FlagSelected";
/// 0-based number of the chosen steering-wheel skin (5, the free one, on a first start).
inline constexpr const char* kCurrentSteeringWheel = "CurrentSteeringWheel";
inline constexpr const char* kIsEagleUnlocked = "IsEagleUnlocked";
/// Rewarded ads still to watch for the eagle (2 on a first start).
inline constexpr const char* kEagleAdsRemaining = "EagleAdsRemaining";

inline constexpr int kNoFlag = -1;
inline constexpr int kFirstSteeringWheel = 5;
inline constexpr int kEagleAds = 2;

/// "IsFlag3Unlocked": "Yes" once flag 3 is unlocked.
inline std::string IsFlagUnlocked(int index) {
  return "IsFlag" + std::to_string(index) + "Unlocked";
}
/// "IsSteeringWheel3Unlocked": "Yes" once skin 3 is unlocked.
inline std::string IsSteeringWheelUnlocked(int index) {
  return "IsSteeringWheel" + std::to_string(index) + "Unlocked";
}

}  // namespace bv::cosmetic_keys
