#pragma once

// Settings keys the ad manager alone keeps; "IsOffline", which the start-up flow reads too,
// is in core/settings_keys.h.
namespace bv::ads_keys {

/// Cumulative play time in whole seconds, towards offline play.
inline constexpr const char* kGameplayTime = "GameplayTime";
/// "Yes" while ads are removed; reset to "No" at every start.
inline constexpr const char* kIsAdRemoved = "IsAdRemoved";

}  // namespace bv::ads_keys
