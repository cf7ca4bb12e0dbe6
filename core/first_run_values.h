#pragma once

#include <array>
#include <string_view>
#include <variant>

namespace bv {

struct FirstRunValue {
  std::string_view key;
  std::variant<int, std::string_view> value;
};

/// The main settings and their first-run values, in the order they are written.
inline constexpr std::array<FirstRunValue, 14> kFirstRunValues{{
    {"LevelCompleted", 1},
    {"LastPlayedLevel", 1},
    {"QualitySetting", 3},
    {"TrafficIntensity", std::string_view("LOW")},
    {"TrafficIntensityPanel", std::string_view("Yes")},
    {"TrafficDirection", std::string_view("LEFT HAND")},
    {"TimeOfDay", std::string_view("Noon")},
    {"Sound", std::string_view("On")},
    {"IsAllLevelsUnlocked", std::string_view("No")},
    {"NoOfAdsRemainForLevelsUnlock", 5},
    {"IsDriverUnlocked", std::string_view("No")},
    {"NoOfAdsRemainForDriver", 2},
    {"UseHeadphones", std::string_view("No")},
    {"DifficultyLevel", std::string_view("Hard")},
}};

}  // namespace bv
