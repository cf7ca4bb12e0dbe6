// The result of a mode's rewarded ad reaches the mode whose ad was watched, through the real
// ad manager's dispatch (which hands it to the first UnlockMode it finds).
#include <string>

#include "ads/ads_service_binding.h"
#include "menu/unlock_mode.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/ads/ads_fixture.h"

namespace bv::test {
namespace {

// Builds small menus in an engine scene, completes or fails a rewarded ad on the fixture's
// network, and checks which groups opened, what was stored and what the result text says. The
// scene comes first, then the reward key is set and the ad requested, and a frame later the result
// has been handed out and the key is back to "None". This string serves both as a group's ModeName
// and as the reward key, and the stored setting is the same name between "Is" and "Unlocked".
constexpr const char* kAdvAndParking = "AdvTrainingAndParkingMode";

class UnlockDispatchTest : public AdsFixture {
 protected:
  UnlockDispatchTest() {
    // Operations and ads service are both in place before a test builds its scene.
    RegisterUnlockModeOperations(engine.operations());
    InstallAdsManagerService(engine);
  }

  /// A menu whose groups carry these mode names, all locked, in this order, sharing one
  /// result panel.
  AdsManager& StartMenu(const std::vector<std::string>& modeNames) {
    // The names are captured by value, so the builder does not depend on the caller's temporary
    // list.
    return StartWithAdsLoaded([modeNames](Scene& scene) {
      GameObject& menu = scene.CreateRoot("Menu");
      GameObject& panel = menu.AddChild("UnlockedOrNotPanel");
      panel.AddComponent<AudioSource>();
      GameObject& text = panel.AddChild("UnlockedOrNotPanelText");
      text.AddComponent<Text>();
      // Hidden at the start, so a visible panel proves that a result arrived.
      panel.SetActive(false);
      int n = 0;
      for (const std::string& name : modeNames) {
        // Groups are named by position and not by mode, because two of them may carry the same
        // mode; Unlocked takes this index.
        GameObject& group = menu.AddChild("Group" + std::to_string(n++));
        GameObject& usable = group.AddChild("Usable");
        usable.AddComponent<Button>();
        usable.SetActive(false);
        GameObject& locked = group.AddChild("Locked");
        locked.AddComponent<Button>();
        UnlockMode& unlock = group.AddComponent<UnlockMode>();
        unlock.ModeName = name;
        unlock.IsModeUnlockedByDefault = false;
        unlock.MyUnlockedObj = usable;
        unlock.MyLockedObj = locked;
        // The panel object carries the AudioSource, so it fills both the sound and the panel
        // reference.
        unlock.SfxAudioSource = panel;
        unlock.UnlockedOrNotPanel = panel;
        unlock.UnlockedOrNotPanelText = text;
      }
    });
  }

  /// The player asks for the mode's ad and watches it to its reward (or the ad cannot be shown).
  void WatchAd(AdsManager& ads, const std::string& rewardKey, bool available) {
    // Both units have to fail, or the other one could still supply an ad.
    if (!available) {
      network->SettingsFor("RewardedAdId").failShow = true;
      network->SettingsFor("RewardedSpecialAdId").failShow = true;
    }
    // Set before the ad is requested, because the result is matched to a mode by this key.
    ads.RewardedAdFor = rewardKey;
    ads.ShowRewardedVideoAd(true);
    if (available) {
      // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
      ASSERT_TRUE(network->RewardShowing());
      ASSERT_TRUE(network->CloseShowing());
    }
    // The result is looked at only after a further frame.
    Frames(1);
  }

  bool Unlocked(int group) {
    const std::string path = "Menu/Group" + std::to_string(group);
    GameObject* usable = engine.FindPath(path + "/Usable");
    // Open means the usable button is active and the locked one is removed. FindPath also finds
    // inactive objects, such as the hidden panel, so null here means more than hidden.
    return usable != nullptr && usable->activeSelf() &&
           engine.FindPath(path + "/Locked") == nullptr;
  }
  std::string PanelText() {
    // Works only after StartMenu, as nothing here guards against a missing panel.
    return engine.FindPath("Menu/UnlockedOrNotPanel/UnlockedOrNotPanelText")
        ->GetComponent<Text>()
        ->text;
  }
};

TEST_F(UnlockDispatchTest, AResultOpensOnlyTheGroupsOfTheWatchedModeEvenWhenAnotherComesFirst) {
  // SeasonMode stands first, so a result that simply went to the first group would open Group0 and
  // store the wrong setting.
  AdsManager& ads = StartMenu({"SeasonMode", kAdvAndParking, kAdvAndParking});
  WatchAd(ads, kAdvAndParking, true);

  EXPECT_EQ(store->GetString("IsAdvTrainingAndParkingModeUnlocked"), "Yes");
  EXPECT_EQ(store->GetString("IsSeasonModeUnlocked"), "No") << "paid unlock stored elsewhere";
  EXPECT_FALSE(Unlocked(0));
  EXPECT_TRUE(Unlocked(1));
  EXPECT_TRUE(Unlocked(2)) << "one ad opens both buttons of the mode";
  EXPECT_EQ(PanelText(), UnlockModeSuccessText());
  EXPECT_EQ(ads.RewardedAdFor, "None");
  RealSeconds(2.9);
  EXPECT_TRUE(engine.FindPath("Menu/UnlockedOrNotPanel")->activeSelf());
  RealSeconds(0.2);
  EXPECT_FALSE(engine.FindPath("Menu/UnlockedOrNotPanel")->activeSelf());
}

TEST_F(UnlockDispatchTest, TheResultStaysItsThreeSecondsOfRealTimeWhileTheGameIsPaused) {
  AdsManager& ads = StartMenu({kAdvAndParking});
  // At this scale 3.1 real seconds are only 0.00031 seconds of game time, so a timer counting game
  // time would leave the panel up.
  engine.SetTimeScale(0.0001);
  WatchAd(ads, kAdvAndParking, true);
  // The ad must not have lifted the pause, or the timing below would prove nothing.
  ASSERT_LT(engine.timeScale(), 0.01);
  GameObject* panel = engine.FindPath("Menu/UnlockedOrNotPanel");
  RealSeconds(2.9);
  EXPECT_TRUE(panel->activeSelf());
  RealSeconds(0.2);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(UnlockDispatchTest, AFailedAdOfTheWatchedModeShowsTheErrorAndOpensNothing) {
  AdsManager& ads = StartMenu({"SeasonMode", kAdvAndParking});
  WatchAd(ads, kAdvAndParking, false);
  EXPECT_EQ(PanelText(), UnlockModeErrorText());
  EXPECT_EQ(store->GetString("IsAdvTrainingAndParkingModeUnlocked"), "No");
  EXPECT_EQ(store->GetString("IsSeasonModeUnlocked"), "No");
  EXPECT_FALSE(Unlocked(0));
  EXPECT_FALSE(Unlocked(1));
  // The key is cleared after a failure as well, so it does not linger into the next request.
  EXPECT_EQ(ads.RewardedAdFor, "None");
}

TEST_F(UnlockDispatchTest, ALockedTrainingModeOpensByItsOwnRewardKey) {
  // Built by hand, since this mode uses its own component and reward key. It gets a text but no
  // panel or sound source.
  AdsManager& ads = StartWithAdsLoaded([](Scene& scene) {
    GameObject& group = scene.CreateRoot("Training");
    GameObject& usable = group.AddChild("Usable");
    usable.AddComponent<Button>();
    usable.SetActive(false);
    GameObject& locked = group.AddChild("Locked");
    locked.AddComponent<Button>();
    GameObject& text = group.AddChild("Text");
    text.AddComponent<Text>();
    UnlockTrainingMode& unlock = group.AddComponent<UnlockTrainingMode>();
    // Turned off so that the group starts locked and there is something to open.
    unlock.IsModeUnlockedByDefault = false;
    unlock.MyUnlockedObj = usable;
    unlock.MyLockedObj = locked;
    unlock.UnlockedOrNotPanelText = text;
  });
  EXPECT_EQ(store->GetString("IsTrainingModeUnlocked"), "No");
  // Pressing the real button, instead of calling WatchAd, shows that the component itself sets the
  // key and requests the ad.
  ASSERT_TRUE(engine.FindPath("Training/Locked")->GetComponent<Button>()->Click());
  EXPECT_EQ(ads.RewardedAdFor, "UnlockTrainingMode");
  ASSERT_TRUE(network->RewardShowing());
  ASSERT_TRUE(network->CloseShowing());
  Frames(1);
  EXPECT_EQ(store->GetString("IsTrainingModeUnlocked"), "Yes");
  EXPECT_TRUE(engine.FindPath("Training/Usable")->activeSelf());
  EXPECT_EQ(engine.FindPath("Training/Locked"), nullptr);
  EXPECT_EQ(engine.FindPath("Training/Text")->GetComponent<Text>()->text,
            UnlockTrainingModeSuccessText());
}

TEST_F(UnlockDispatchTest, AWatchedAdWithNoButtonOfItsModeIsKeptForTheNextMenu) {
  AdsManager& ads = StartMenu({"SeasonMode"});
  WatchAd(ads, kAdvAndParking, true);
  // The reward is stored although no group here belongs to it, so a later menu can read it.
  EXPECT_EQ(store->GetString("IsAdvTrainingAndParkingModeUnlocked"), "Yes");
  EXPECT_EQ(store->GetString("IsSeasonModeUnlocked"), "No");
  EXPECT_FALSE(Unlocked(0));
  // With no group of the watched mode there is nobody to announce the result, and SeasonMode must
  // not do so in its place.
  EXPECT_FALSE(engine.FindPath("Menu/UnlockedOrNotPanel")->activeSelf());
  EXPECT_EQ(ads.RewardedAdFor, "None");
}

}  // namespace
}  // namespace bv::test
