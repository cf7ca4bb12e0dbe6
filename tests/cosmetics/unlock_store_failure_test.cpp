/*
 * Checks that an ad reward is refused when the settings store does not keep the write. A small
 * menu with the real flag, wheel and eagle managers runs on a virtual clock over a store that
 * loses chosen keys. The tests call the managers' reward sequences by name, as if an ad had paid
 * out, then expect the error text and a store and entry marks that look as before the ad.
 */
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/ads_service.h"
#include "menu/cosmetic_entries.h"
#include "menu/eagle_manager.h"
#include "menu/flag_manager.h"
#include "menu/steering_wheel_manager.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/settings/in_memory_settings_store.h"
#include "platform/ui/text.h"
#include "tests/settings/losing_store.h"

namespace bv::test {
namespace {

/// A menu with two flags, two skins and the eagle offer, each manager with its result text.
struct CosmeticsMenu {
  // Operations, the ads service and the store are registered before the scene loads, so the
  // managers find them when they start. The scene builder captures this, so the menu must not be
  // moved or copied afterwards.
  explicit CosmeticsMenu(std::shared_ptr<LosingStore> s) : store(std::move(s)) {
    RegisterFlagManagerOperations(engine.operations());
    RegisterSteeringWheelManagerOperations(engine.operations());
    RegisterEagleManagerOperations(engine.operations());
    InstallNoAdsService(engine);
    engine.SetService<SettingsStore>(store);
    engine.RegisterScene("Main", [this](Scene& scene) {
      GameObject& panel = scene.CreateRoot("Result");
      GameObject& text = panel.AddChild("Text");
      text.AddComponent<Text>();
      // The panel starts hidden and all three managers share it. Message() reads the text
      // component itself, so it does not depend on the panel being shown.
      panel.SetActive(false);
      flags = &scene.CreateRoot("FlagManager").AddComponent<FlagManager>();
      wheels = &scene.CreateRoot("SteeringWheelManager").AddComponent<SteeringWheelManager>();
      eagle = &scene.CreateRoot("EagleManager").AddComponent<EagleManager>();
      for (int i = 0; i < 2; ++i) {
        // Two entries per list are enough for one locked and one other. For the wheels, index 1 is
        // the last and so the free skin, which leaves 0 as the locked one.
        flags->CountriesFlagDetails.push_back({Entry(scene, "Flag" + std::to_string(i)), "atlas"});
        wheels->UI_SteeringWheels.emplace_back(Entry(scene, "Wheel" + std::to_string(i)));
      }
      flags->RewardedOrNotInfoPanel = panel;
      flags->RewardedOrNotInfoPanelText = text;
      wheels->RewardedOrNotInfoPanel = panel;
      wheels->RewardedOrNotInfoPanelText = text;
      eagle->EagleAdRewardedOrNotPanel = panel;
      eagle->EagleAdRewardedOrNotPanelText = text;
      resultText = &text;
    });
    EXPECT_TRUE(engine.LoadSceneNow("Main"));
    Frame();
  }

  static GameObject& Entry(Scene& scene, const std::string& name) {
    GameObject& entry = scene.CreateRoot(name);
    // "Chosen" and "Lock" must match menu::kChosenMark and menu::kLockMark, by which the test
    // finds them. All children start off, so a lit lock was switched on by a manager.
    for (const char* child : {"Name", "Chosen", "Lock"}) {
      entry.AddChild(child).SetActive(false);
    }
    return entry;
  }

  void Frame() {
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
  std::string Message() const { return resultText->GetComponent<Text>()->text; }

  // Declared before the engine, which is built from it, so the clock is also destroyed after the
  // engine.
  VirtualClock clock;
  Engine engine{clock};
  std::shared_ptr<LosingStore> store;
  // These pointers are filled by the scene builder and point at objects the scene owns; they are
  // null until "Main" has loaded.
  FlagManager* flags = nullptr;
  SteeringWheelManager* wheels = nullptr;
  EagleManager* eagle = nullptr;
  GameObject* resultText = nullptr;
};

TEST(CosmeticUnlockStoreFailure, AnUnlockTheStoreWillNotKeepShowsTheErrorAndUnlocksNothing) {
  struct Case {
    const char* losingKey;
    const char* what;
  };
  for (const Case& c :
       {Case{"IsFlag1Unlocked", "flag"}, Case{"IsSteeringWheel0Unlocked", "wheel"}}) {
    SCOPED_TRACE(c.losingKey);
    auto store = std::make_shared<LosingStore>();
    store->losing.insert(c.losingKey);
    CosmeticsMenu menu(store);
    const bool flag = std::string(c.what) == "flag";
    if (flag) {
      // Selecting a locked entry marks it as waiting for an ad. The reward sequence needs that
      // index, and the assertion makes sure the refusal below comes from the store and not from a
      // missing item.
      menu.flags->SelectFlag(1);
      ASSERT_EQ(menu.flags->LockedFlagIndexForAd, 1);
      ASSERT_TRUE(menu.engine.operations().Call(*menu.flags, "FlagRewardedOrNotCo", OpArg{true}));
    } else {
      menu.wheels->SelectSteeringWheel(0);
      ASSERT_EQ(menu.wheels->LockedSteeringWheelIndexForAd, 0);
      ASSERT_TRUE(
          menu.engine.operations().Call(*menu.wheels, "SteeringWheelRewardedOrNotCo", OpArg{true}));
    }
    EXPECT_EQ(menu.Message(), menu::kNoRewardText);
    EXPECT_EQ(store->GetString(c.losingKey, ""), "No") << "the run goes on as a restart would";
    // The fallbacks 99 and "" differ from the expected values, so a missing key fails too. A
    // refused unlock must not choose the item either.
    EXPECT_EQ(store->GetInt("CurrentFlag", 99), -1);
    EXPECT_EQ(store->GetString("FlagSelected", ""), "No");
    // 1 is the free skin of this two-skin menu.
    EXPECT_EQ(store->GetInt("CurrentSteeringWheel", 99), 1);
    const ObjectRef& entry =
        flag ? menu.flags->CountriesFlagDetails[1].My_UI_Flag : menu.wheels->UI_SteeringWheels[0];
    EXPECT_TRUE(entry->Child(menu::kLockMark)->activeSelf());
    EXPECT_FALSE(entry->Child(menu::kChosenMark)->activeSelf());
  }
}

TEST(CosmeticUnlockStoreFailure, AnEagleAdTheStoreWillNotCountLeavesTheCountAsItWas) {
  struct Case {
    const char* losingKey;
    int before;
  };
  for (const Case& c :
       {Case{"EagleAdsRemaining", 2}, Case{"EagleAdsRemaining", 1}, Case{"IsEagleUnlocked", 1}}) {
    SCOPED_TRACE(std::string(c.losingKey) + " " + std::to_string(c.before));
    auto store = std::make_shared<LosingStore>();
    store->SetInt("EagleAdsRemaining", c.before);
    store->SetString("IsEagleUnlocked", "No");
    // Added after the two starting values are set, so those are kept and only later writes to this
    // key are lost.
    store->losing.insert(c.losingKey);
    CosmeticsMenu menu(store);
    ASSERT_TRUE(menu.engine.operations().Call(*menu.eagle, "EagleRewardedOrNotCo", OpArg{true}));
    EXPECT_EQ(menu.Message(), menu::kNoRewardText);
    EXPECT_EQ(store->GetInt("EagleAdsRemaining", -1), c.before);
    EXPECT_EQ(store->GetString("IsEagleUnlocked", ""), "No");
  }
}

}  // namespace
}  // namespace bv::test
