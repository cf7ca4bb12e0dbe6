// The checkpoint modes' play flow through the game binary and its driver: the countdown, the
// failure steps, the two ways of skipping, and stored progress outside the levels.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/route/route_level.h"

namespace bv::test {
namespace {

using nlohmann::json;

// Parsed once, on the first call, and shared by the tests after that. The result is keyed by mode
// name and each mode holds a list indexed from zero, so stored level 3 is entry 2. A content file
// that cannot be opened makes the parse throw, which fails the test that asked first.
const json& Levels() {
  static const json levels = json::parse(
      std::ifstream(std::filesystem::path(BRIMVALE_SOURCE_DIR) / "content/checkpoint_levels.json"));
  return levels["modes"];
}

// Pads to at least two digits, so 7 gives "07", but cuts nothing off: 125 stays "125". Sixteen
// bytes hold any 32-bit int with its sign and terminator.
std::string TwoDigits(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

/// A checkpoint level started as the mode menu starts it, with the long-lived managers and
/// the ads as the start-up scenes leave them: the level stored under the mode's key, the
/// mode in the game state, then "Play".
class CheckpointRun : public GameDriver {
 public:
  /// `unfilled` names the ad units that never fill.
  CheckpointRun(const std::filesystem::path& dataDir, const std::string& mode,
                std::optional<int> level, const std::vector<std::string>& unfilled = {})
      : GameDriver(dataDir, {}), mode_(mode) {
    Step(2);
    Send({{"cmd", "load"}, {"scene", "RouteLevelStart"}});
    Step(1);
    // The fill switches are set before the ad SDK is initialised, so the units named here are
    // already empty when it starts up.
    for (const std::string& unit : unfilled) {
      Send({{"cmd", "ads.set"}, {"unit", unit}, {"fill", false}});
    }
    Send({{"cmd", "invoke"},
          {"type", "AdsManager"},
          {"method", "InitializeAdSdk"},
          {"args", {true}}});
    // The test is for presence, not value: a level of 0 is written to the store, while nullopt
    // leaves the key absent. The stored-level test at the end relies on that difference.
    if (level) {
      SetSetting(CurrentKey(), *level);
    }
    Send({{"cmd", "game.set"}, {"field", "CurrentMode"}, {"value", mode}});
    Send({{"cmd", "load"}, {"scene", "Play"}});
    Step(3);
  }
  // Any mode other than the two named here falls through to the advanced training key. The
  // constructor body may call this because mode_ is set in the initialiser list.
  std::string CurrentKey() const {
    return mode_ == "trainingmode"  ? "current_training_level"
           : mode_ == "parkingmode" ? "current_parking_level"
                                    : "current_advtraining_level";
  }
  std::string PlayButton() const {
    return mode_ == "trainingmode"  ? "**/TrainingPlayBtn"
           : mode_ == "parkingmode" ? "**/ParkingPlayBtn"
                                    : "**/AdvTrainingPlayBtn";
  }
  /// Waits out the start panel and presses its play button.
  bool Begin() {
    // The play button opens 2 real seconds after the level appears; the extra 0.1 s keeps the
    // click clear of that edge. Callers assert the result, because a refused click would leave the
    // countdown standing and make later checks meaningless.
    Advance(2.1);
    return Click(PlayButton());
  }
  std::string Countdown() { return Text("**/MinText") + ":" + Text("**/SecondsText"); }
  // Compares the seconds field alone, so "10" also matches at 01:10. Callers that mean the last
  // minute first wait for the minutes to read "00". Running into the limit gives false, as does a
  // reply without "ok".
  bool UntilCountdown(const std::string& seconds, double limit) {
    return Until("**/SecondsText", "text", seconds, limit).value("ok", false);
  }
  // Counts matching entries in the event list the driver returns, at most one per entry. The level
  // number follows the matched text, so failures of any level are counted.
  int Failures() {
    int n = 0;
    for (const std::string& e : Events()) {
      n += e.find("_most_failed_level_") != std::string::npos ? 1 : 0;
    }
    return n;
  }

 private:
  std::string mode_;
};

class CheckpointFlow : public RouteTest {
 protected:
  /// No rewarded-interstitial ad is ever at hand, so a failure goes straight to the panel.
  const std::vector<std::string> noSkipOffer{"RewardedInterstitialAdId",
                                             "RewardedInterstitialSpecialAdId"};
  // Leaves the skip button without a video to play. These units are separate from the ones in
  // noSkipOffer, so each of the two ways of skipping can be closed off by itself.
  const std::vector<std::string> noRewardedVideo{"RewardedAdId", "RewardedSpecialAdId"};
};

TEST_F(CheckpointFlow, CountdownShowsTheLevelTimeTicksAtTenKeepsItsSecondsPausedAndFailsAtZero) {
  // The expected times come from the content file, so retiming the level does not break the test.
  // A level of 125 s, for instance, would have to read "02:05".
  const int time = Levels()["trainingmode"][0]["time"].get<int>();
  CheckpointRun game(dataDir, "trainingmode", 1, noSkipOffer);
  EXPECT_EQ(game.Countdown(), TwoDigits(time / 60) + ":" + TwoDigits(time % 60));
  game.Advance(1.5);
  EXPECT_FALSE(game.Click(game.PlayButton())) << "the play button waits 2 real seconds";
  game.Advance(0.6);
  ASSERT_TRUE(game.Click(game.PlayButton()));
  EXPECT_TRUE(game.Shown("**/PlayPanel"));
  // Just over one second, so exactly one tick has happened and the next is still 0.95 s off. Hence
  // the expected time is one less than the level's.
  game.Advance(1.05);
  const int left = time - 1;
  EXPECT_EQ(game.Countdown(), TwoDigits(left / 60) + ":" + TwoDigits(left % 60));

  ASSERT_TRUE(game.Click("**/PauseBtn"));
  game.Advance(5.0);
  EXPECT_EQ(game.Countdown(), TwoDigits(left / 60) + ":" + TwoDigits(left % 60));
  ASSERT_TRUE(game.Click("**/ResumeBtn"));
  // The time since resuming is 0.9 s here and 1.1 s after the next advance, so the two checks sit
  // on either side of the first tick after the pause.
  game.Advance(0.9);
  EXPECT_EQ(game.Text("**/SecondsText"), TwoDigits(left % 60))
      << "a resumed countdown waits a full second";
  game.Advance(0.2);
  EXPECT_EQ(game.Text("**/SecondsText"), TwoDigits((left - 1) % 60));

  // The seconds run through 11 and 10 in every minute, so the minutes have to reach "00" before
  // the ticking sound can be tested. The whole level time is limit enough, since part of it has
  // already run.
  ASSERT_TRUE(game.Until("**/MinText", "text", "00", time).value("ok", false));
  ASSERT_TRUE(game.UntilCountdown("11", 60.0));
  EXPECT_FALSE(game.Object("**/TicTocSfx").value("playing", false));
  ASSERT_TRUE(game.UntilCountdown("10", 1.5));
  EXPECT_EQ(game.Countdown(), "00:10");
  EXPECT_TRUE(game.Object("**/TicTocSfx").value("playing", false));

  ASSERT_TRUE(game.UntilCountdown("00", 11.0));
  // At zero the driving interface goes at once, but the failure panel comes later. Checking both
  // here pins down the gap in which an interstitial may show.
  EXPECT_FALSE(game.Shown("**/PlayPanel"));
  EXPECT_FALSE(game.Shown("**/GameOverPanel"));
  game.CloseAdWithin(4.0);  // the interstitial before the failure panel, if one is at hand
  EXPECT_TRUE(game.UntilShown("**/GameOverPanel", 5.0));
  EXPECT_EQ(game.Failures(), 1);
}

TEST_F(CheckpointFlow, FailureAtTheBayStopsTheCountdownWhileTheSkipOfferAndItsAdRun) {
  // Training level 3 asks for the trailer; stopping in the bay without it fails the run. It
  // fails 13 s before the end, so a countdown left running would tick and run out behind the
  // skip offer and its ad.
  ASSERT_TRUE(Levels()["trainingmode"][2]["hasTrailer"].get<bool>());
  const int time = Levels()["trainingmode"][2]["time"].get<int>();
  CheckpointRun game(dataDir, "trainingmode", 3);
  ASSERT_TRUE(game.Begin());
  ASSERT_TRUE(game.Until("**/MinText", "text", "00", time).value("ok", false));
  ASSERT_TRUE(game.UntilCountdown("13", 60.0));
  // Every gate in order, skipping the pickup, then a stop in the bay.
  for (int i = 1; game.Shown("**/Checkpoint " + std::to_string(i)); ++i) {
    ASSERT_TRUE(game.Teleport("**/Checkpoint " + std::to_string(i)));
    game.Step(2);
  }
  ASSERT_TRUE(game.Shown("**/FinalCheckpoint"));
  ASSERT_TRUE(game.Teleport("**/FinalCheckpoint"));
  game.Step(3);
  EXPECT_TRUE(game.Vehicle().value("kinematic", false)) << "the failed truck freezes";
  ASSERT_TRUE(game.Shown("**/SkipChallegnePopUp"));
  const std::string frozen = game.Countdown();
  // The offer needs five seconds to bring its ad, and 5.5 s from a reading of at most 13 would
  // have gone below 10, where the ticking sound starts. An unchanged text and a silent sound
  // together show that the countdown stopped.
  game.Advance(5.5);
  ASSERT_FALSE(game.AdShowing().empty()) << "the offer shows its ad after five seconds";
  EXPECT_EQ(game.Countdown(), frozen) << "the countdown would have passed 10 s by now";
  EXPECT_FALSE(game.Object("**/TicTocSfx").value("playing", false));
  EXPECT_FALSE(game.Shown("**/GameOverPanel"));

  // Closed before the reward: the failure panel, once, also after the countdown's end.
  game.Send({{"cmd", "ads.close"}});
  game.CloseAdWithin(3.0);  // the interstitial before the panel
  EXPECT_TRUE(game.UntilShown("**/GameOverPanel", 5.0));
  // Together with the 5.5 s above this makes 17.5 s, more than the 13 s left at the stop. A
  // countdown set going again by closing the ad would have reached zero by now and reported a
  // second failure.
  game.Advance(12.0);
  EXPECT_EQ(game.Countdown(), frozen);
  EXPECT_EQ(game.Failures(), 1);
  EXPECT_EQ(game.IntSetting("current_training_level"), 3);
}

TEST_F(CheckpointFlow, SkipButtonWithoutAnAdShowsTheErrorForTwoSecondsAndTheDriveGoesOn) {
  CheckpointRun game(dataDir, "trainingmode", 2, noRewardedVideo);
  ASSERT_TRUE(game.Begin());
  game.Advance(3.0);
  ASSERT_TRUE(game.Click("**/WatchAdToSkipLevelOfTrainingModes"));
  game.Step(2);
  EXPECT_TRUE(game.Shown("**/AdForSkipLevelPanel"));
  EXPECT_EQ(game.Text("**/AdStatus"), "- AD NOT AVAILABLE\nTRY NEXT TIME");
  // The two waits add up to 2.2 s, with a check at 1.8 s, so the panel has to close near the
  // two-second mark, not merely at some time.
  game.Advance(1.8);
  EXPECT_TRUE(game.Shown("**/AdForSkipLevelPanel"));
  game.Advance(0.4);
  EXPECT_FALSE(game.Shown("**/AdForSkipLevelPanel"));
  // Read after the error panel has closed, so the change that follows proves the countdown runs
  // from then on, not just that it ran behind the panel.
  const std::string before = game.Countdown();
  game.Advance(3.0);
  EXPECT_NE(game.Countdown(), before) << "the countdown goes on";
  EXPECT_TRUE(game.Shown("**/PlayPanel"));
  game.Advance(5.0);
  EXPECT_FALSE(game.Shown("**/GameOverPanel"));
  EXPECT_EQ(game.Failures(), 0);
  EXPECT_EQ(game.IntSetting("current_training_level"), 2);
}

TEST_F(CheckpointFlow, SkipButtonsAdHoldsTheCountdownAndItsRewardOpensTheNextLevel) {
  CheckpointRun game(dataDir, "trainingmode", 2);
  ASSERT_TRUE(game.Begin());
  game.Advance(3.0);
  ASSERT_TRUE(game.Click("**/WatchAdToSkipLevelOfTrainingModes"));
  game.Step(1);
  ASSERT_FALSE(game.AdShowing().empty());
  const std::string held = game.Countdown();
  game.Advance(3.0);
  EXPECT_EQ(game.Countdown(), held) << "no time runs out in front of the ad";

  // Closed early: the drive and its countdown go on.
  game.Send({{"cmd", "ads.close"}});
  // A little over one second, enough for one full tick after the ad is gone.
  game.Advance(1.1);
  EXPECT_NE(game.Countdown(), held);
  EXPECT_TRUE(game.Shown("**/PlayPanel"));
  EXPECT_EQ(game.IntSetting("current_training_level"), 2);

  // Watched to the reward: the next level.
  game.Advance(1.0);  // the unit loads again
  ASSERT_TRUE(game.Click("**/WatchAdToSkipLevelOfTrainingModes"));
  game.Step(1);
  ASSERT_FALSE(game.AdShowing().empty());
  // The reward has to come before the close. The same close without it, as above, counts as giving
  // up and leaves the level unchanged.
  game.Send({{"cmd", "ads.reward"}});
  game.Send({{"cmd", "ads.close"}});
  game.Step(1);
  EXPECT_EQ(game.Text("**/AdStatus"),
            "- THIS LEVEL IS SKIPPED\n- LOADING NEXT LEVEL. PLEASE WAIT!");
  EXPECT_TRUE(game.UntilShown("**/LoadingNextLevelPanel", 3.5));
  game.Advance(3.2);
  // The current level moves from 2 to 3, yet the completed count stays at 1: skipping a level
  // beyond the one that count stands at does not raise it.
  EXPECT_EQ(game.IntSetting("current_training_level"), 3);
  EXPECT_EQ(game.IntSetting("training_levels_completed"), 1) << "level 2 was not the open one";
  EXPECT_EQ(game.Failures(), 0);
}

TEST_F(CheckpointFlow, FinalApproachIndicatorsComeWithTheBayAndItsMarksJudgeTheStop) {
  constexpr const char* kPositionHolder = "**/VehiclePositionHolder";
  constexpr const char* kPositionYes = "**/VehiclePositionCheckboxHolder/VehiclePositionYes";
  constexpr const char* kPositionNo = "**/VehiclePositionCheckboxHolder/VehiclePositionNo";
  constexpr const char* kAngleYes = "**/VehicleAngleCheckboxHolder/VehicleAngleYes";
  {
    SCOPED_TRACE("parking: the indicators come once the bay is the next checkpoint");
    // One gate before the bay, so passing Checkpoint 1 makes the bay the next checkpoint, which is
    // the moment under test.
    ASSERT_EQ(Levels()["parkingmode"][0]["checkpoints"].size(), 1U);
    CheckpointRun game(dataDir, "parkingmode", 1);
    ASSERT_TRUE(game.Begin());
    // Longer than the 10 s after which a lone bay brings the indicators in advanced training, so
    // this also shows that time alone does nothing in this level.
    game.Advance(12.0);
    EXPECT_FALSE(game.Shown(kPositionHolder));
    ASSERT_TRUE(game.Teleport("**/Checkpoint 1"));
    game.Step(2);
    EXPECT_TRUE(game.Shown(kPositionHolder));
    EXPECT_TRUE(game.Shown("**/VehicleAngleHolder"));
    EXPECT_TRUE(game.Exists("CheckpointPickedP")) << "the pick effect at the passed gate";
  }
  // The first game has gone out of scope by now, so its data can be deleted and the second starts
  // without its stored progress.
  std::filesystem::remove_all(dataDir);
  {
    SCOPED_TRACE("advanced training: a bay alone brings them after 10 s");
    ASSERT_TRUE(Levels()["advtrainingmode"][0]["checkpoints"].empty());
    CheckpointRun game(dataDir, "advtrainingmode", 1);
    // Before the play button the driving interface, and the indicators on it, are hidden.
    game.Advance(9.6);
    EXPECT_FALSE(game.Object(kPositionHolder).value("active", true));
    game.Advance(0.6);
    EXPECT_TRUE(game.Object(kPositionHolder).value("active", false));
    ASSERT_TRUE(game.Begin());

    // The truck is put straight into the bay but 0.6 m to the side, so the position is refused
    // while the angle passes, and the level must not end. The second try, at 0.3 m, lies within
    // the limit and completes it.
    ASSERT_TRUE(game.Teleport("**/FinalCheckpoint", {0.6F, 0.0F, 0.0F}));
    game.Step(3);
    EXPECT_TRUE(game.Shown(kPositionNo)) << "0.6 m beside the bay's line";
    EXPECT_FALSE(game.Shown(kPositionYes));
    EXPECT_TRUE(game.Shown(kAngleYes));
    const float offset =
        game.Object("**/VehiclePositionHolder/Track/VehiclePosition")["anchoredPosition"][0];
    EXPECT_NE(offset, 0.0F) << "the position marker shows the offset";
    EXPECT_FALSE(game.Vehicle().value("kinematic", false));

    ASSERT_TRUE(game.Teleport("**/FinalCheckpoint", {0.3F, 0.0F, 0.0F}));
    game.Step(3);
    // Done, the driving interface with the marks on it is hidden; the mark itself is set.
    EXPECT_TRUE(game.Object(kPositionYes).value("active", false));
    EXPECT_TRUE(game.Vehicle().value("kinematic", false)) << "centred and straight: done";
    game.CloseAdWithin(4.0);
    EXPECT_TRUE(game.UntilShown("**/LevelCompletePanel", 5.0));
  }
}

TEST_F(CheckpointFlow, InstructionsFollowTheZonesTheTruckReaches) {
  const json& steps = Levels()["trainingmode"][0]["instructions"];
  ASSERT_GE(steps.size(), 3U);
  CheckpointRun game(dataDir, "trainingmode", 1);
  EXPECT_TRUE(game.Shown("**/ModeInstructions"));
  EXPECT_EQ(game.Text("**/ModeInstructionsText"), steps[0]["text"].get<std::string>());
  ASSERT_TRUE(game.Begin());
  // The first text is up from the start, so its zone is not needed, and zone 2 stays off until
  // zone 1 has been reached. With true as the default, a zone missing from the level fails the
  // check too.
  EXPECT_FALSE(game.Object("**/Instructions/Zone 0").value("active", true));
  EXPECT_FALSE(game.Object("**/Instructions/Zone 2").value("active", true));
  ASSERT_TRUE(game.Teleport("**/Instructions/Zone 1"));
  game.Step(3);
  EXPECT_EQ(game.Text("**/ModeInstructionsText"), steps[1]["text"].get<std::string>());
  ASSERT_TRUE(game.Teleport("**/Instructions/Zone 2"));
  game.Step(3);
  EXPECT_EQ(game.Text("**/ModeInstructionsText"), steps[2]["text"].get<std::string>());
}

TEST_F(CheckpointFlow, TopDownCameraLaysTheMarkersFlatShownOrNotAndOtherViewsStandThemUp) {
  CheckpointRun game(dataDir, "trainingmode", 1);
  ASSERT_TRUE(game.Begin());
  // Reads the first rotation component of a checkpoint's marker: 0 is upright and 90 lies flat. It
  // works for hidden checkpoints as well, which the check on Checkpoint 2 depends on.
  const auto tilt = [&](const std::string& checkpoint) {
    return game.Object("**/" + checkpoint + "/Marker")["rotation"][0].get<float>();
  };
  ASSERT_TRUE(game.Exists("**/Checkpoint 2/Marker"));
  // Each press moves to the next view in this order, and the mode is asserted so that a changed
  // order is not mistaken for a wrong tilt. The fourth press, after the loop, leaves the top-down
  // view again.
  for (const char* expected : {"Driver", "WheelView", "TopDown"}) {
    ASSERT_TRUE(game.Click("**/CameraBtn"));
    game.Step(1);
    ASSERT_EQ(game.Vehicle()["camera"]["mode"], expected);
    if (std::string(expected) != "TopDown") {
      EXPECT_NEAR(tilt("Checkpoint 1"), 0.0F, 0.1F) << expected;
    }
  }
  EXPECT_NEAR(tilt("Checkpoint 1"), 90.0F, 0.1F);
  EXPECT_NEAR(tilt("Checkpoint 2"), 90.0F, 0.1F) << "the next marker, still hidden, too";
  ASSERT_TRUE(game.Click("**/CameraBtn"));
  game.Step(1);
  EXPECT_NEAR(tilt("Checkpoint 2"), 0.0F, 0.1F);
}

TEST_F(CheckpointFlow, StoredLevelOutsideTheLevelsPlaysTheNearestOneAndIsMended) {
  struct Case {
    std::optional<int> stored;
    int plays;
  };
  const int n = static_cast<int>(Levels()["advtrainingmode"].size());
  // With 12 levels, for example, a stored 17 plays 12, while 0 and an absent key both play 1.
  for (const Case& c : {Case{n + 5, n}, Case{0, 1}, Case{std::nullopt, 1}}) {
    SCOPED_TRACE(c.stored.value_or(-1));
    // Without this, the second and third cases would start with the level mended by the case
    // before, and the absent key would not be absent.
    std::filesystem::remove_all(dataDir);
    CheckpointRun game(dataDir, "advtrainingmode", c.stored);
    EXPECT_EQ(game.IntSetting("current_advtraining_level"), c.plays);
    const std::string title =
        Levels()["advtrainingmode"][static_cast<std::size_t>(c.plays - 1)]["title"]
            .get<std::string>();
    EXPECT_NE(game.Text("**/TitleText").find(title), std::string::npos)
        << game.Text("**/TitleText");
    EXPECT_TRUE(game.Shown("**/VehicleControlHandler")) << "the level is set up and playable";
    EXPECT_TRUE(game.Begin());
  }
}

}  // namespace
}  // namespace bv::test
