/*
 * Pins down the exact event names the game builds and the rules a name must meet to be accepted.
 * Names for rewarded ads and ratings are cut to 40 characters, while level names keep their full
 * length even when that makes them invalid. The builders and the validator are tested separately,
 * and the table of built names is also run through the validator, so the two cannot drift apart
 * unnoticed.
 */
#include "analytics/event_names.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/analytics/event_name_rules.h"

namespace bv {
namespace {

struct NameCase {
  const char* label;
  std::string built;
  std::string expected;
};

TEST(EventNames, AreBuiltAsTheServiceReceivesThem) {
  // The reward prefix has 24 characters, which leaves 16 for the key: "UnlockTrainingMode" has 18
  // and loses its last two. The longest rating has 15 + 1 + 2 + 1 + 24 = 43 characters and loses
  // three, so it ends in an underscore, which is still valid.
  const NameCase cases[] = {
      // Reward keys: only the two long ones are cut, to exactly 40 characters.
      {"reward RemoveAds", event_names::RewardedAdWatchedFor("RemoveAds"),
       "rewarded_ad_watched_for_RemoveAds"},
      {"reward BrimvaleLevels", event_names::RewardedAdWatchedFor("BrimvaleLevels"),
       "rewarded_ad_watched_for_BrimvaleLevels"},
      {"reward SteeringWheel", event_names::RewardedAdWatchedFor("SteeringWheel"),
       "rewarded_ad_watched_for_SteeringWheel"},
      {"reward AdvTrainingAndParkingMode",
       event_names::RewardedAdWatchedFor("AdvTrainingAndParkingMode"),
       "rewarded_ad_watched_for_AdvTrainingAndPa"},
      {"reward UnlockTrainingMode", event_names::RewardedAdWatchedFor("UnlockTrainingMode"),
       "rewarded_ad_watched_for_UnlockTrainingMo"},
      {"mode", event_names::MostPlayedMode("advtrainingmode"), "most_played_mode_advtrainingmode"},
      {"played level", event_names::MostPlayedLevel("brimvalemode", "03"),
       "brimvalemode_most_played_level_03"},
      {"completed parking 07", event_names::MostCompleteLevel("parkingmode", "07"),
       "parkingmode_most_complete_level_07"},
      {"failed level", event_names::MostFailedLevel("trainingmode", "12"),
       "trainingmode_most_failed_level_12"},
      {"rating short", event_names::ModeLevelLikeDislike("parkingmode", "04", "like"),
       "parkingmode_04_like"},
      {"rating whole", event_names::ModeLevelLikeDislike("advtrainingmode", "12", "dislike_level"),
       "advtrainingmode_12_dislike_level"},
      {"rating longer than 40 is cut",
       event_names::ModeLevelLikeDislike("advtrainingmode", "12", "dislike_this_level_a_lot"),
       "advtrainingmode_12_dislike_this_level_a_"},
      {"tile 1", event_names::CustomAdClick("tovrin"), "custom_ad_tovrin_clicked"},
      {"tile 2", event_names::CustomAdClick("kelmor"), "custom_ad_kelmor_clicked"},
      {"play time", event_names::GameplayTimeAchievement(), "gameplay_time_achievement_25mins"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(c.built, c.expected) << c.label;
    // Checked apart from the comparison, so an expected text in the table that itself breaks the
    // rules is caught too.
    EXPECT_TRUE(IsValidEventName(c.built)) << c.label << ": the service would drop it";
  }
}

TEST(EventNames, CutIsExactlyTheFirstFortyCharacters) {
  const std::string full = std::string("rewarded_ad_watched_for_") + "AdvTrainingAndParkingMode";
  // 24 characters of prefix and 25 of key. This guards the test itself: with a shorter input the
  // cut would have nothing to do.
  ASSERT_EQ(full.size(), 49U);
  const std::string sent = event_names::RewardedAdWatchedFor("AdvTrainingAndParkingMode");
  EXPECT_EQ(sent.size(), 40U);
  EXPECT_EQ(sent, full.substr(0, 40));
  // The edge of the cut: 40 characters pass unchanged, 41 lose one, and an empty text stays empty.
  EXPECT_EQ(event_names::CutToMaxLength(std::string(40, 'a')), std::string(40, 'a'));
  EXPECT_EQ(event_names::CutToMaxLength(std::string(41, 'a')), std::string(40, 'a'));
  EXPECT_EQ(event_names::CutToMaxLength(""), "");
}

TEST(EventNames, LevelNamesAreNeverCut) {
  // Past 40 characters the service drops such a name; the game must not hide that by
  // cutting it.
  const std::string name = event_names::MostPlayedLevel("advtrainingmode", "123456789");
  EXPECT_EQ(name, "advtrainingmode_most_played_level_123456789");
  // "advtrainingmode" has 15 characters and "_most_played_level_" 19, so the nine digits bring the
  // name to 43.
  EXPECT_GT(name.size(), 40U);
  // The smallest overrun: 15 + 21 + 5 = 41 here and 15 + 19 + 7 = 41 on the next line. A cut to 40
  // would show in either size.
  EXPECT_EQ(event_names::MostCompleteLevel("advtrainingmode", "12345").size(), 41U);
  EXPECT_EQ(event_names::MostFailedLevel("advtrainingmode", "1234567").size(), 41U);
}

TEST(EventNameRules, AcceptOnlyWhatTheServiceAccepts) {
  struct RuleCase {
    std::string name;
    bool valid;
  };
  // A valid name has 1 to 40 characters, starts with an ASCII letter and goes on with letters,
  // digits or underscores. The last case passes its length of 8 explicitly, because a string built
  // from the bare literal would stop at the zero byte and become the valid name "nul".
  const RuleCase cases[] = {
      {"a", true},
      {"Z9_", true},
      {std::string(40, 'x'), true},
      {std::string(41, 'x'), false},
      {"", false},
      {"1st_event", false},
      {"_private", false},
      {"has-dash", false},
      {"has space", false},
      {"caf\xc3\xa9", false},
      {std::string("nul\0byte", 8), false},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(IsValidEventName(c.name), c.valid) << "'" << c.name << "'";
  }
}

}  // namespace
}  // namespace bv
