/*
 * Drives the country flag list through the running game, from a first start to a menu reopened
 * with several flags unlocked. A tap on a locked entry leads to the ad popup, and the earned
 * reward unlocks the flag and flies it; later taps on unlocked entries only switch or toggle.
 * After each step the tests compare the stored keys with what the menu shows: entry marks, truck
 * flags, cloth and country button. The steps build on each other, so their order matters.
 */
#include <string>

#include "tests/cosmetics/cosmetics_game.h"

namespace bv::test {
namespace {

using nlohmann::json;

// The cloth is read from this one display truck; that the flag is up on the others is checked by
// counting with DisplayTrucksShowing.
constexpr const char* kCloth = "**/DisplayTrucks/SemiTruckForHeavyMachinery/Flag/Cloth";

TEST_F(MenuTest, FirstStartLocksEveryFlagFliesNoneAndChoosesTheFreeWheel) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  const int flags = static_cast<int>(CountryFlags().size());
  for (int i = 0; i < flags; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(game.StringSetting("IsFlag" + std::to_string(i) + "Unlocked"), "No");
    EXPECT_TRUE(ActiveSelf(game, FlagEntry(i) + "/Lock"));
    EXPECT_FALSE(ActiveSelf(game, FlagEntry(i) + "/Chosen"));
  }
  EXPECT_EQ(game.IntSetting("CurrentFlag"), -1);
  EXPECT_EQ(game.StringSetting("FlagSelected"), "No");
  EXPECT_EQ(DisplayTrucksShowing(game, "Flag"), 0);
  EXPECT_TRUE(game.Shown("**/CountryBtn/FlagIcon"));
  EXPECT_FALSE(game.Shown("**/CountryBtn/CountryFlagIcon"));

  for (int i = 0; i < kSteeringWheelSkinCount; ++i) {
    SCOPED_TRACE(i);
    // The checks after this loop use the literal 5, so moving kFreeSteeringWheelSkin means
    // changing them as well.
    const bool free = i == kFreeSteeringWheelSkin;
    EXPECT_EQ(game.StringSetting("IsSteeringWheel" + std::to_string(i) + "Unlocked"),
              free ? "Yes" : "No");
    EXPECT_EQ(ActiveSelf(game, WheelEntry(i) + "/Lock"), !free);
    EXPECT_EQ(ActiveSelf(game, WheelEntry(i) + "/Chosen"), free);
  }
  EXPECT_EQ(game.IntSetting("CurrentSteeringWheel"), 5);
  EXPECT_EQ(game.Object("**/SteeringWheelBtn/SteeringWheelImage")["sprite"],
            std::string(SteeringWheelSkins()[5].sprite));

  EXPECT_EQ(game.IntSetting("EagleAdsRemaining"), 2);
  EXPECT_EQ(game.StringSetting("IsEagleUnlocked"), "No");
  EXPECT_EQ(game.Text("**/EagleRemainingAdsText"), EagleOffer(2));
  EXPECT_TRUE(game.Shown("**/EagleBtn"));
  EXPECT_EQ(DisplayTrucksShowing(game, "MyEagle"), 0);
}

TEST_F(MenuTest, AFlagUnlockedByAdFliesAtOnceAndTappingItTakesItDownAndUp) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  ASSERT_TRUE(Open(game, "**/CountryBtn"));
  ASSERT_TRUE(game.Shown("**/FlagPopUp"));
  // A locked entry stores nothing yet: it swaps the list for the ad popup, whose title picture
  // tells which flag is waiting for the ad.
  ASSERT_TRUE(game.Click(FlagEntry(3)));
  EXPECT_TRUE(game.Shown("**/FlagAdPopUp"));
  EXPECT_FALSE(game.Shown("**/FlagPopUp"));
  EXPECT_EQ(game.Object("**/FlagAdPopUpTitleFlag")["sprite"],
            std::string(CountryFlags()[3].sprite));

  // One earned reward has to do everything at once: store the unlock, choose the flag, raise it on
  // the trucks, move the entry's marks and bring the list back in place of the popup.
  ASSERT_TRUE(WatchFrom(game, "FlagAdPopUp", true));
  EXPECT_EQ(game.StringSetting("IsFlag3Unlocked"), "Yes");
  EXPECT_EQ(game.IntSetting("CurrentFlag"), 3);
  EXPECT_EQ(game.StringSetting("FlagSelected"), "Yes");
  // Compared with the number of trucks found on the turntable, so adding a display truck does not
  // break the check.
  EXPECT_EQ(DisplayTrucksShowing(game, "Flag"), static_cast<int>(DisplayTrucks(game).size()));
  ExpectClothShows(game, kCloth, 3);
  EXPECT_FALSE(ActiveSelf(game, FlagEntry(3) + "/Lock"));
  EXPECT_TRUE(ActiveSelf(game, FlagEntry(3) + "/Chosen"));
  EXPECT_FALSE(game.Shown("**/FlagAdPopUp"));
  EXPECT_TRUE(game.Shown("**/FlagPopUp"));
  EXPECT_TRUE(game.Shown(kResult));
  EXPECT_EQ(game.Text(kResultText), kFlagUnlocked);
  const json sound = game.Object("FlagManager");
  EXPECT_EQ(sound["clip"], "Unlocked");
  EXPECT_TRUE(sound["playing"]);
  EXPECT_FALSE(game.Shown("**/CountryBtn/FlagIcon"));
  EXPECT_TRUE(game.Shown("**/CountryBtn/CountryFlagIcon"));
  EXPECT_EQ(game.Object("**/CountryBtn/CountryFlagIcon")["sprite"],
            std::string(CountryFlags()[3].sprite));
  // Four real seconds, whatever the game's time scale.
  game.Advance(3.9);
  EXPECT_TRUE(game.Shown(kResult));
  game.Advance(0.2);
  EXPECT_FALSE(game.Shown(kResult));
  EXPECT_EQ(game.CountEvents("rewarded_ad_watched_for_CountryFlag"), 1);

  // The flying flag tapped again comes down and shows the plain flag button.
  ASSERT_TRUE(game.Click(FlagEntry(3)));
  EXPECT_EQ(game.StringSetting("FlagSelected"), "No");
  // The number outlives taking the flag down; only FlagSelected tells whether it flies. Code that
  // reads CurrentFlag alone would show a flag that is down.
  EXPECT_EQ(game.IntSetting("CurrentFlag"), 3);
  EXPECT_EQ(DisplayTrucksShowing(game, "Flag"), 0);
  EXPECT_FALSE(ActiveSelf(game, FlagEntry(3) + "/Chosen"));
  EXPECT_TRUE(game.Shown("**/CountryBtn/FlagIcon"));
  EXPECT_FALSE(game.Shown("**/CountryBtn/CountryFlagIcon"));
  EXPECT_FALSE(game.Shown("**/FlagAdPopUp")) << "an unlocked flag never asks for an ad";

  // And up again.
  ASSERT_TRUE(game.Click(FlagEntry(3)));
  EXPECT_EQ(game.StringSetting("FlagSelected"), "Yes");
  EXPECT_EQ(DisplayTrucksShowing(game, "Flag"), static_cast<int>(DisplayTrucks(game).size()));
  EXPECT_TRUE(ActiveSelf(game, FlagEntry(3) + "/Chosen"));
  EXPECT_TRUE(game.Shown("**/CountryBtn/CountryFlagIcon"));
  // Still one event after two more taps, so taking a flag down and raising it again counts as no
  // watched ad.
  EXPECT_EQ(game.CountEvents("rewarded_ad_watched_for_CountryFlag"), 1);
}

TEST_F(MenuTest, ASecondUnlockReplacesTheFlyingFlagAndOneTakenDownComesUpWithTheNext) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  ASSERT_TRUE(Open(game, "**/CountryBtn"));
  ASSERT_TRUE(game.Click(FlagEntry(0)));
  ASSERT_TRUE(WatchFrom(game, "FlagAdPopUp", true));
  // Waits out the four-second result panel, so the next unlock starts with it closed.
  game.Advance(4.1);

  // While flag 0 flies.
  ASSERT_TRUE(game.Click(FlagEntry(9)));
  ASSERT_TRUE(WatchFrom(game, "FlagAdPopUp", true));
  EXPECT_EQ(game.IntSetting("CurrentFlag"), 9);
  EXPECT_EQ(game.StringSetting("FlagSelected"), "Yes");
  EXPECT_FALSE(ActiveSelf(game, FlagEntry(0) + "/Chosen"));
  EXPECT_TRUE(ActiveSelf(game, FlagEntry(9) + "/Chosen"));
  ExpectClothShows(game, kCloth, 9);
  EXPECT_EQ(game.Text(kResultText), kFlagUnlocked);
  game.Advance(4.1);

  // Switching between unlocked flags needs no ad.
  ASSERT_TRUE(game.Click(FlagEntry(0)));
  // Flag 9 is flying here, so a tap on 0 switches to it. The same tap a few lines below finds 0
  // already flying and takes it down instead.
  EXPECT_EQ(game.IntSetting("CurrentFlag"), 0);
  ExpectClothShows(game, kCloth, 0);
  EXPECT_FALSE(ActiveSelf(game, FlagEntry(9) + "/Chosen"));

  // Taken down, then a third flag unlocked: it flies at once.
  ASSERT_TRUE(game.Click(FlagEntry(0)));
  ASSERT_EQ(game.StringSetting("FlagSelected"), "No");
  // 15 is the last flag of the list, so this also covers the upper end of the valid range.
  ASSERT_TRUE(game.Click(FlagEntry(15)));
  ASSERT_TRUE(WatchFrom(game, "FlagAdPopUp", true));
  EXPECT_EQ(game.IntSetting("CurrentFlag"), 15);
  EXPECT_EQ(game.StringSetting("FlagSelected"), "Yes");
  EXPECT_EQ(DisplayTrucksShowing(game, "Flag"), static_cast<int>(DisplayTrucks(game).size()));
  EXPECT_FALSE(ActiveSelf(game, FlagEntry(0) + "/Chosen"));
  EXPECT_TRUE(ActiveSelf(game, FlagEntry(15) + "/Chosen"));
  ExpectClothShows(game, kCloth, 15);
  game.Advance(4.1);

  // The next menu start finds it all as it was left.
  game.ReopenMenu();
  EXPECT_EQ(DisplayTrucksShowing(game, "Flag"), static_cast<int>(DisplayTrucks(game).size()));
  ExpectClothShows(game, kCloth, 15);
  // All three were unlocked above, but only 15 was chosen last. Flag 1 was never unlocked and must
  // still carry its lock.
  for (int i : {0, 9, 15}) {
    EXPECT_FALSE(ActiveSelf(game, FlagEntry(i) + "/Lock")) << i;
    EXPECT_EQ(ActiveSelf(game, FlagEntry(i) + "/Chosen"), i == 15) << i;
  }
  EXPECT_TRUE(ActiveSelf(game, FlagEntry(1) + "/Lock"));
  EXPECT_EQ(game.Object("**/CountryBtn/CountryFlagIcon")["sprite"],
            std::string(CountryFlags()[15].sprite));
}

}  // namespace
}  // namespace bv::test
