/*
 * Finds which component type and result sequence receive the outcome of a rewarded ad, by
 * searching a constant table for the reward key; "SkipLevel", for instance, gives PlayUI and
 * SkipLevelResultCo.
 */
#include "ads/reward_dispatch.h"

#include <array>
#include <utility>

namespace bv {

namespace {

struct Row {
  std::string_view key;
  RewardTarget target;
};

// Keep the size equal to the number of rows: a spare row would have an empty key and match an
// empty reward key. The views refer to string literals, so returned copies stay valid.
constexpr std::array<Row, 9> kRows{{
    {"RemoveAds", {"MainUI", "RemoveAdsAdResultCo"}},
    {"BrimvaleLevels", {"MainUI", "UnlockLevelsAdResultCo"}},
    {"Driver", {"MainUI", "DriverAdResultCo"}},
    {"CountryFlag", {"FlagManager", "FlagRewardedOrNotCo"}},
    {"SteeringWheel", {"SteeringWheelManager", "SteeringWheelRewardedOrNotCo"}},
    {"AdvTrainingAndParkingMode", {"UnlockMode", "UnlockModeAdResultCo"}},
    {"UnlockTrainingMode", {"UnlockTrainingMode", "UnlockTrainingModeAdResultCo"}},
    {"SkipLevel", {"PlayUI", "SkipLevelResultCo"}},
    {"Eagle", {"EagleManager", "EagleRewardedOrNotCo"}},
}};

}  // namespace

std::optional<RewardTarget> FindRewardTarget(std::string_view rewardKey) {
  for (const Row& row : kRows) {
    if (row.key == rewardKey) {
      return row.target;
    }
  }
  return std::nullopt;
}

}  // namespace bv
