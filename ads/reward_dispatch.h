#pragma once

#include <optional>
#include <string_view>

namespace bv {

/// Where the result of a rewarded ad goes: the result sequence of the first active component
/// of a type, both by registered name.
struct RewardTarget {
  std::string_view type;
  std::string_view sequence;
};

/// The row for a reward key (exact, case-sensitive), or none for an unknown key or "None".
std::optional<RewardTarget> FindRewardTarget(std::string_view rewardKey);

}  // namespace bv
