/*
 * Drives the steering wheel list and the eagle offer through the running game, then runs failed
 * and closed ads against the flag, wheel and eagle offers alike. Taps and watched ads go in
 * through the menu's own buttons, and the tests compare stored keys, popups, entry marks, sounds
 * and panel texts. Time is advanced to just before and just after each panel should close. Later
 * steps rely on the state left by earlier ones.
 */
#include <string>

#include "tests/cosmetics/cosmetics_game.h"

namespace bv::test {
namespace {

using nlohmann::json;

std::string Skin(int i) {
  return std::string(SteeringWheelSkins()[static_cast<std::size_t>(i)].sprite);
}

TEST_F(MenuTest, SkinsAreChosenByTapALockedOneOpensItsUnlockAndTheChosenOneDoesNothing) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  ASSERT_TRUE(Open(game, "**/SteeringWheelBtn"));
  ASSERT_TRUE(game.Shown("**/SteeringWheelPopup"));

  // Skin 5 is already chosen. Unlike a flying flag, which a second tap takes down, the chosen
  // wheel stays chosen, because there is always one wheel in use.
  ASSERT_TRUE(game.Click(WheelEntry(5)));
  EXPECT_TRUE(game.Shown("**/SteeringWheelPopup"));
  EXPECT_FALSE(game.Shown("**/SteeringWheelAdPopup"));
  EXPECT_EQ(game.IntSetting("CurrentSteeringWheel"), 5);
  EXPECT_TRUE(ActiveSelf(game, WheelEntry(5) + "/Chosen"));

  ASSERT_TRUE(game.Click(WheelEntry(2)));
  EXPECT_TRUE(game.Shown("**/SteeringWheelAdPopup"));
  EXPECT_FALSE(game.Shown("**/SteeringWheelPopup"));
  EXPECT_EQ(game.Object("**/SteeringWheelAdPopUpTitleIcon")["sprite"], Skin(2));
  EXPECT_EQ(game.IntSetting("CurrentSteeringWheel"), 5) << "a locked skin is not chosen";
  // Closing the ad popup leads back to the list with the skin still locked, so the same entry can
  // be tapped again below.
  ASSERT_TRUE(game.Click("**/SteeringWheelAdPopup/Card/CloseBtn"));
  EXPECT_TRUE(game.Shown("**/SteeringWheelPopup"));
  EXPECT_FALSE(game.Shown("**/SteeringWheelAdPopup"));

  ASSERT_TRUE(game.Click(WheelEntry(2)));
  ASSERT_TRUE(WatchFrom(game, "SteeringWheelAdPopup", true));
  EXPECT_EQ(game.StringSetting("IsSteeringWheel2Unlocked"), "Yes");
  EXPECT_EQ(game.IntSetting("CurrentSteeringWheel"), 2);
  EXPECT_FALSE(ActiveSelf(game, WheelEntry(2) + "/Lock"));
  EXPECT_TRUE(ActiveSelf(game, WheelEntry(2) + "/Chosen"));
  EXPECT_FALSE(ActiveSelf(game, WheelEntry(5) + "/Chosen"));
  EXPECT_EQ(game.Object("**/SteeringWheelImage")["sprite"], Skin(2));
  EXPECT_TRUE(game.Shown("**/SteeringWheelPopup"));
  EXPECT_FALSE(game.Shown("**/SteeringWheelAdPopup"));
  EXPECT_EQ(game.Text(kResultText), kWheelUnlocked);
  EXPECT_EQ(game.Object("SteeringWheelManager")["clip"], "Unlocked");
  // Brackets the four seconds of the wheel's result panel: up at 3.9, gone at 4.1.
  game.Advance(3.9);
  EXPECT_TRUE(game.Shown(kResult));
  game.Advance(0.2);
  EXPECT_FALSE(game.Shown(kResult));

  // Back to the free one, no ad asked.
  ASSERT_TRUE(game.Click(WheelEntry(5)));
  EXPECT_EQ(game.IntSetting("CurrentSteeringWheel"), 5);
  EXPECT_EQ(game.Object("**/SteeringWheelImage")["sprite"], Skin(5));
  EXPECT_FALSE(ActiveSelf(game, WheelEntry(2) + "/Chosen"));
  EXPECT_FALSE(game.Shown("**/SteeringWheelAdPopup"));
  // One ad was watched in the whole test. The popup closed without an ad and the return to skin 5
  // add no event.
  EXPECT_EQ(game.CountEvents("rewarded_ad_watched_for_SteeringWheel"), 1);
}

TEST_F(MenuTest, EagleCountsTwoAdsThenFliesForGoodAndGreetsEveryMenuStart) {
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  const int trucks = static_cast<int>(DisplayTrucks(game).size());

  // The offer previews the eagle on the trucks while it is open.
  ASSERT_TRUE(game.Click("**/EagleBtn"));
  EXPECT_TRUE(game.Shown("**/EaglePopUp"));
  // The preview is not an unlock: every display truck shows its eagle while the offer is open, and
  // closing the offer takes them all away again.
  EXPECT_EQ(DisplayTrucksShowing(game, "MyEagle"), trucks);
  EXPECT_EQ(game.Object("EagleManager")["clip"], "EagleCry");
  EXPECT_TRUE(game.Object("EagleManager")["playing"]);
  ASSERT_TRUE(game.Click("**/EaglePopUp/Card/CloseBtn"));
  EXPECT_EQ(DisplayTrucksShowing(game, "MyEagle"), 0);

  ASSERT_TRUE(game.Click("**/EagleBtn"));
  ASSERT_TRUE(WatchFrom(game, "EaglePopUp", true));
  // The first of two ads only lowers the count from 2 to 1. The offer stays open, so the second ad
  // below is started without tapping the eagle button again.
  EXPECT_EQ(game.IntSetting("EagleAdsRemaining"), 1);
  EXPECT_EQ(game.StringSetting("IsEagleUnlocked"), "No");
  EXPECT_TRUE(game.Shown("**/EagleAdRewardedOrNotPanel"));
  EXPECT_EQ(game.Text("**/EagleAdRewardedOrNotPanelText"), "01 ads remain to unlock eagle");
  EXPECT_EQ(game.Text("**/EagleRemainingAdsText"), EagleOffer(1));
  EXPECT_TRUE(game.Shown("**/EaglePopUp"));
  // The eagle's panel stays for three seconds, one less than the flag and wheel panels: still up
  // at 2.9, gone at 3.1.
  game.Advance(2.9);
  EXPECT_TRUE(game.Shown("**/EagleAdRewardedOrNotPanel"));
  game.Advance(0.2);
  EXPECT_FALSE(game.Shown("**/EagleAdRewardedOrNotPanel"));

  ASSERT_TRUE(WatchFrom(game, "EaglePopUp", true));
  EXPECT_EQ(game.IntSetting("EagleAdsRemaining"), 0);
  EXPECT_EQ(game.StringSetting("IsEagleUnlocked"), "Yes");
  EXPECT_EQ(game.Text("**/EagleAdRewardedOrNotPanelText"), kEagleUnlocked);
  // With the eagle unlocked there is nothing left to offer, so both the popup and its button
  // disappear.
  EXPECT_FALSE(game.Shown("**/EagleBtn"));
  EXPECT_FALSE(game.Shown("**/EaglePopUp"));
  EXPECT_EQ(DisplayTrucksShowing(game, "MyEagle"), trucks);
  EXPECT_EQ(game.Object("EagleManager")["clip"], "EagleCry");
  game.Advance(3.1);
  EXPECT_FALSE(game.Shown("**/EagleAdRewardedOrNotPanel"));
  EXPECT_EQ(DisplayTrucksShowing(game, "MyEagle"), trucks) << "the unlocked eagle stays";
  EXPECT_EQ(game.CountEvents("rewarded_ad_watched_for_Eagle"), 2);

  game.ReopenMenu();
  EXPECT_FALSE(game.Shown("**/EagleBtn"));
  EXPECT_EQ(DisplayTrucksShowing(game, "MyEagle"), trucks);
  // The manager's sound plays again right after the menu reopens, without a tap.
  EXPECT_TRUE(game.Object("EagleManager")["playing"]);
}

// A failed ad tells the error for two real seconds; one closed before its reward brings
// nothing at all. Neither unlocks or counts, and the unlock popup stays open for a retry.
TEST_F(MenuTest, AFailedOrClosedAdChangesNothingInAnyCosmeticOffer) {
  struct Offer {
    const char* what;
    const char* button;
    const char* entry;  // the locked entry to tap, or "" for the eagle
    // Empty for the eagle, whose button opens the ad popup directly with no list in between.
    const char* list;
    const char* popup;
    const char* panel;
    const char* panelText;
    const char* manager;
    const char* key;
    const char* value;
  };
  const Offer offers[] = {
      {"flag", "**/CountryBtn", "**/FlagPopUp/Card/List/Flag4", "FlagPopUp", "FlagAdPopUp", kResult,
       kResultText, "FlagManager", "IsFlag4Unlocked", "No"},
      {"wheel", "**/SteeringWheelBtn", "**/SteeringWheelPopup/Card/List/SteeringWheel1",
       "SteeringWheelPopup", "SteeringWheelAdPopup", kResult, kResultText, "SteeringWheelManager",
       "IsSteeringWheel1Unlocked", "No"},
      {"eagle", "**/EagleBtn", "", "", "EaglePopUp", "**/EagleAdRewardedOrNotPanel",
       "**/EagleAdRewardedOrNotPanelText", "EagleManager", "IsEagleUnlocked", "No"},
  };
  MenuGame game(dataDir);
  ASSERT_TRUE(game.FirstLaunchToMenu());
  for (const Offer& o : offers) {
    SCOPED_TRACE(o.what);
    ASSERT_TRUE(Open(game, o.button));
    if (*o.entry != '\0') {
      ASSERT_TRUE(game.Click(o.entry));
    }
    ASSERT_TRUE(game.Shown(std::string("**/") + o.popup));

    // The ad opens but is closed without a reward. The two frames after it give a wrongly
    // delivered result time to show up before its absence is checked.
    ASSERT_TRUE(WatchFrom(game, o.popup, false));
    game.Step(2);
    EXPECT_FALSE(game.Shown(o.panel)) << "a closed ad delivers nothing";
    EXPECT_TRUE(game.Shown(std::string("**/") + o.popup));

    // Both units are made to fail, so the outcome does not depend on which of them serves the
    // offer.
    for (const char* unit : {"RewardedAdId", "RewardedSpecialAdId"}) {
      ASSERT_TRUE(game.Send({{"cmd", "ads.set"}, {"unit", unit}, {"failShow", true}})["ok"]);
    }
    // Clicked directly and not through WatchFrom, which also waits for an ad to be watched; here
    // none can be shown.
    ASSERT_TRUE(game.Click(std::string("**/") + o.popup + "/Card/WatchBtn"));
    game.Step(1);
    EXPECT_TRUE(game.Shown(o.panel));
    EXPECT_EQ(game.Text(o.panelText), kNoReward);
    EXPECT_EQ(game.Object(o.manager)["clip"], "Error");
    EXPECT_TRUE(game.Shown(std::string("**/") + o.popup));
    // The error panel closes after two seconds, sooner than a success: up at 1.9, gone at 2.1.
    game.Advance(1.9);
    EXPECT_TRUE(game.Shown(o.panel));
    game.Advance(0.2);
    EXPECT_FALSE(game.Shown(o.panel));
    // The failure setting would otherwise carry over to the next offer, whose first step needs an
    // ad that opens.
    for (const char* unit : {"RewardedAdId", "RewardedSpecialAdId"}) {
      ASSERT_TRUE(game.Send({{"cmd", "ads.set"}, {"unit", unit}, {"failShow", false}})["ok"]);
    }
    game.Advance(0.5);  // the units load again

    EXPECT_EQ(game.StringSetting(o.key), o.value);
    // Flag and wheel return from the ad popup to their list, so a second close is needed before
    // the next offer's button can be tapped.
    ASSERT_TRUE(game.Click(std::string("**/") + o.popup + "/Card/CloseBtn"));
    if (*o.entry != '\0') {
      ASSERT_TRUE(game.Click(std::string("**/") + o.list + "/Card/CloseBtn"));
    }
  }
  // Checked once after all three offers: two refused ads each have moved neither the eagle's count
  // nor any choice from its first-start value.
  EXPECT_EQ(game.IntSetting("EagleAdsRemaining"), 2);
  EXPECT_EQ(game.IntSetting("CurrentFlag"), -1);
  EXPECT_EQ(game.StringSetting("FlagSelected"), "No");
  EXPECT_EQ(game.IntSetting("CurrentSteeringWheel"), 5);
}

}  // namespace
}  // namespace bv::test
