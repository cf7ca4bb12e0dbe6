/*
 * Lists the settings a fresh store starts with, as key and value pairs built at compile time.
 * GameManager::Awake walks the list and writes an entry only where the store lacks the key, so
 * changing a value here does not alter a store that already holds it.
 */
#pragma once

#include <array>
#include <string_view>
#include <variant>

#include "core/settings_keys.h"

namespace bv {

struct FirstRunValue {
  std::string_view key;
  // The held type picks SetInt or SetString when the entry is written, so it must match how
  // readers fetch the key.
  std::variant<int, std::string_view> value;
};

/// The main settings and their first-run values, in the order they are written.
inline constexpr std::array<FirstRunValue, 14> kFirstRunValues{{
    {settings_keys::kLevelCompleted, 1},
    {settings_keys::kLastPlayedLevel, 1},
    {settings_keys::kQualitySetting, 3},
    {settings_keys::kTrafficIntensity, std::string_view("LOW")},
    {settings_keys::kTrafficIntensityPanel, std::string_view("Yes")},
    {settings_keys::kTrafficDirection, std::string_view("LEFT HAND")},
    {settings_keys::kTimeOfDay, std::string_view("Noon")},
    {settings_keys::kSound, std::string_view("On")},
    {settings_keys::kIsAllLevelsUnlocked, std::string_view("No")},
    {settings_keys::kNoOfAdsRemainForLevelsUnlock, 5},
    {settings_keys::kIsDriverUnlocked, std::string_view("No")},
    {settings_keys::kNoOfAdsRemainForDriver, 2},
    {settings_keys::kUseHeadphones, std::string_view("No")},
    {settings_keys::kDifficultyLevel, std::string_view("Hard")},
}};

}  // namespace bv
