#pragma once

#include <string>
#include <string_view>

namespace bv {

/// The analytics event names of the game. The information is in the name itself, so
/// these strings are what the analytics service receives. Where a name may grow past the
/// service's 40 characters (a reward key or a rating value of any length), the game sends
/// its first 40 characters; the other names are sent whole.
namespace event_names {

inline constexpr std::size_t kMaxLength = 40;

/// The first 40 characters of `name`, or all of it when shorter.
std::string CutToMaxLength(std::string name);

/// "rewarded_ad_watched_for_" + rewardfor, cut to 40 characters.
std::string RewardedAdWatchedFor(std::string_view rewardfor);
/// "most_played_mode_" + modename.
std::string MostPlayedMode(std::string_view modename);
/// modename + "_most_played_level_" + levelnumber.
std::string MostPlayedLevel(std::string_view modename, std::string_view levelnumber);
/// modename + "_most_complete_level_" + levelnumber.
std::string MostCompleteLevel(std::string_view modename, std::string_view levelnumber);
/// modename + "_most_failed_level_" + levelnumber.
std::string MostFailedLevel(std::string_view modename, std::string_view levelnumber);
/// modename + "_" + levelnumber + "_" + likeordislike, cut to 40 characters.
std::string ModeLevelLikeDislike(std::string_view modename, std::string_view levelnumber,
                                 std::string_view likeordislike);
/// "custom_ad_" + adname + "_clicked".
std::string CustomAdClick(std::string_view adname);
/// "gameplay_time_achievement_25mins".
std::string GameplayTimeAchievement();

}  // namespace event_names
}  // namespace bv
