/*
 * Builds the event name strings by joining fixed text with the caller's pieces in the order given.
 * Join copies the characters into a new string, so a result stays valid after the viewed arguments
 * are gone. The reward and rating names then pass through CutToMaxLength, while the other builders
 * return their text at whatever length it comes to.
 */
#include "analytics/event_names.h"

namespace bv::event_names {
namespace {

std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view p : pieces) {
    out.append(p);
  }
  return out;
}

}  // namespace

std::string CutToMaxLength(std::string name) {
  if (name.size() > kMaxLength) {
    name.resize(kMaxLength);
  }
  return name;
}

std::string RewardedAdWatchedFor(std::string_view rewardfor) {
  // The fixed part takes 24 of the 40 characters, so rewards whose first 16 characters agree end
  // up with the same event name.
  return CutToMaxLength(Join({"rewarded_ad_watched_for_", rewardfor}));
}

std::string MostPlayedMode(std::string_view modename) {
  return Join({"most_played_mode_", modename});
}

std::string MostPlayedLevel(std::string_view modename, std::string_view levelnumber) {
  return Join({modename, "_most_played_level_", levelnumber});
}

std::string MostCompleteLevel(std::string_view modename, std::string_view levelnumber) {
  return Join({modename, "_most_complete_level_", levelnumber});
}

std::string MostFailedLevel(std::string_view modename, std::string_view levelnumber) {
  return Join({modename, "_most_failed_level_", levelnumber});
}

std::string ModeLevelLikeDislike(std::string_view modename, std::string_view levelnumber,
                                 std::string_view likeordislike) {
  return CutToMaxLength(Join({modename, "_", levelnumber, "_", likeordislike}));
}

std::string CustomAdClick(std::string_view adname) {
  return Join({"custom_ad_", adname, "_clicked"});
}

std::string GameplayTimeAchievement() {
  return "gameplay_time_achievement_25mins";
}

}  // namespace bv::event_names
