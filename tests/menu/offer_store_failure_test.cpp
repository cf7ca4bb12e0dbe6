/*
 * Runs the ad reward routines of MainUI against a settings store that loses writes to one chosen
 * key, and checks that the player sees the error while the stored progress stays as it was. A
 * table row picks the losing key, the routine and the starting values, and gets a fresh clock,
 * engine, store and scene. The store must be filled and handed to the engine before the scene
 * loads; the routine is then called by name through the engine's operations.
 */
#include <memory>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "menu/main_ui.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/settings/in_memory_settings_store.h"
#include "platform/ui/text.h"
#include "tests/settings/losing_store.h"

namespace bv::test {
namespace {

GameObject& Label(GameObject& parent, const std::string& name) {
  GameObject& o = parent.AddChild(name);
  o.AddComponent<Text>();
  return o;
}

TEST(OfferStoreFailure, AnUnlockOrCountThatWillNotBeKeptShowsTheErrorAndCountsNothing) {
  struct Case {
    const char* losingKey;
    const char* sequence;
    const char* counter;
    int before;
    const char* flag;
  };
  // The starting count picks the path. With 2 left the ad merely lowers the count, so the count is
  // the write that gets lost; with 1 left the ad completes the offer, so the flag or
  // LevelCompleted is lost. The last row also demands that the flag stays "No" when the level
  // write fails.
  const Case cases[] = {
      {"NoOfAdsRemainForDriver", "DriverAdResultCo", "NoOfAdsRemainForDriver", 2,
       "IsDriverUnlocked"},
      {"IsDriverUnlocked", "DriverAdResultCo", "NoOfAdsRemainForDriver", 1, "IsDriverUnlocked"},
      {"IsAllLevelsUnlocked", "UnlockLevelsAdResultCo", "NoOfAdsRemainForLevelsUnlock", 1,
       "IsAllLevelsUnlocked"},
      {"LevelCompleted", "UnlockLevelsAdResultCo", "NoOfAdsRemainForLevelsUnlock", 1,
       "IsAllLevelsUnlocked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.losingKey + std::string(" ") + std::to_string(c.before));
    VirtualClock clock;
    Engine engine(clock);
    RegisterMainUIOperations(engine.operations());
    auto store = std::make_shared<LosingStore>();
    store->SetInt(c.counter, c.before);
    store->SetString(c.flag, "No");
    store->SetInt("LevelCompleted", 1);
    // Marked after the starting values are in, so those are kept and later writes to the key are
    // lost.
    store->losing.insert(c.losingKey);
    engine.SetService<SettingsStore>(store);

    MainUI* ui = nullptr;
    engine.RegisterScene("Main", [&ui](Scene& scene) {
      GameObject& root = scene.CreateRoot("MainUI");
      ui = &root.AddComponent<MainUI>();
      GameObject& panel = root.AddChild("PurchaseWithAdsResultPanel");
      ui->PurchaseWithAdsResultPanel = panel;
      ui->PurchaseWithAdsTitleText = Label(panel, "PurchaseWithAdsTitleText");
      // Content starts hidden, so whatever is active later was switched on by the routine.
      for (auto [field, name] : {std::pair{&ui->PurchaseWithAdsAdFailObj, "AdFail"},
                                 std::pair{&ui->PurchaseWithAdsDriverObj, "Driver"},
                                 std::pair{&ui->PurchaseWithAdsLevelUnlockedObj, "Levels"},
                                 std::pair{&ui->PurchaseWithAdsRemaingAdsObj, "Remaining"}}) {
        GameObject& content = panel.AddChild(name);
        content.SetActive(false);
        *field = content;
      }
      panel.SetActive(false);
    });
    ASSERT_TRUE(engine.LoadSceneNow("Main"));
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();

    ASSERT_TRUE(engine.operations().Call(*ui, c.sequence, OpArg{true}));
    EXPECT_EQ(ui->PurchaseWithAdsTitleText->GetComponent<Text>()->text, "<color=red>ERROR</color>");
    EXPECT_TRUE(ui->PurchaseWithAdsAdFailObj->activeInHierarchy());
    EXPECT_FALSE(ui->PurchaseWithAdsDriverObj->activeSelf());
    EXPECT_FALSE(ui->PurchaseWithAdsLevelUnlockedObj->activeSelf());
    EXPECT_FALSE(ui->PurchaseWithAdsRemaingAdsObj->activeSelf());
    // The fallback of -1 matches no starting count, so a missing key fails here too.
    EXPECT_EQ(store->GetInt(c.counter, -1), c.before);
    EXPECT_EQ(store->GetString(c.flag, ""), "No");
    EXPECT_EQ(store->GetInt("LevelCompleted", -1), 1);
  }
}

}  // namespace
}  // namespace bv::test
