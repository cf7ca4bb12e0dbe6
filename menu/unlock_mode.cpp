/*
 * Swaps a mode's locked button for its usable one, driven by "Yes"/"No" flags in the settings
 * store. Awake writes missing flags and lets SetUpButtons attach clicks or remove objects
 * accordingly. The locked button's click asks for a rewarded ad, and the outcome comes back to a
 * result sequence that normally ends in ShowResultCo, which stores the unlock, updates the groups
 * sharing the mode and shows the panel. Between the two the ads service holds the reward key, by
 * which UnlockMode finds whose result it is.
 */
#include "menu/unlock_mode.h"

#include <cstdint>
#include <utility>

#include "core/ads_service.h"
#include "menu/menu_objects.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/button.h"

namespace bv {
namespace {

constexpr const char* kYes = "Yes";
constexpr const char* kNo = "No";
constexpr const char* kNoReward = "None";

// Keeps a flag that is already there, or the "No" written at each menu start would wipe out an
// earlier unlock.
void StoreIfAbsent(Engine& engine, const std::string& key, const char* value) {
  const SettingsStore* store = engine.GetService<SettingsStore>();
  if (store == nullptr || !store->HasKey(key)) {
    menu::Store(engine, key, value);
  }
}

bool IsYes(Engine& engine, const std::string& key) {
  return menu::StoredString(engine, key) == kYes;
}

void DestroyObject(Engine& engine, const ObjectRef& ref) {
  if (GameObject* o = ref.get()) {
    // Out of sight at once: the engine removes it at the end of the frame.
    o->SetActive(false);
    engine.Destroy(*o);
  }
}

/// The live UnlockMode groups of `modeName`, in scene order.
std::vector<ModeUnlockButtons*> GroupsOf(Engine& engine, const std::string& modeName) {
  // Holds only UnlockMode objects, which is what lets UnlockModeAdResultCo cast the front one back
  // to that type.
  std::vector<ModeUnlockButtons*> groups;
  engine.VisitLiveComponents([&](Component& c) {
    if (auto* group = dynamic_cast<UnlockMode*>(&c);
        group != nullptr && group->ModeName == modeName) {
      groups.push_back(group);
    }
    return true;
  });
  return groups;
}

}  // namespace

std::string UnlockModeSuccessText() {
  return "<color=lime>CONGRATULATIONS</color>\n<size=35>Advance Truck Driving Training & Parallel "
         "Parking mode is unlocked</size>";
}

std::string UnlockTrainingModeSuccessText() {
  return "<color=lime>CONGRATULATIONS</color>\n<size=35>Truck Driving Training mode is "
         "unlocked</size>";
}

std::string UnlockModeErrorText() {
  return "<color=red>ERROR</color>\n<size=30>- Ad is not available or ad is skipped\n- Check "
         "internet connnection\n- Try again\n</size>";
}

// ---------------------------------------------------------------------------------------------

void ModeUnlockButtons::AddClick(const ObjectRef& object, const char* operation) {
  GameObject* o = object.get();
  Button* button = o != nullptr ? o->GetComponent<Button>() : nullptr;
  if (button == nullptr) {
    LogError("menu", std::string(TypeName()) + ": no button to call " + operation + " on");
    return;
  }
  // The listener holds the component's id instead of a pointer, because the button can outlive
  // this component; once the id no longer resolves, a click does nothing.
  Engine* e = &engine();
  const std::uint64_t self = id();
  std::string method = operation;
  button->AddClickListener([e, self, method] {
    if (Component* c = e->ComponentById(self)) {
      std::string error;
      if (!e->operations().Call(*c, method, {}, &error)) {
        LogError("menu", "click on " + method + " failed: " + error);
      }
    }
  });
}

void ModeUnlockButtons::ShowUnlocked() {
  DestroyObject(engine(), MyLockedObj);
  menu::Show(MyUnlockedObj, true);
}

// A mode open by default skips the locked button's click even while its stored flag is "No". The
// two questions are separate: a mode may be unlocked but not yet pressed, and then it keeps its
// highlight and needs the click that dismisses it.
void ModeUnlockButtons::SetUpButtons(const char* requestOperation) {
  if (IsModeUnlockedByDefault || IsYes(engine(), UnlockedKey())) {
    ShowUnlocked();
  } else {
    AddClick(MyLockedObj, requestOperation);
  }
  if (IsYes(engine(), ClickedKey())) {
    DestroyObject(engine(), NewModeHighlighter);
  } else {
    AddClick(MyUnlockedObj, "OnModeClicked");
  }
}

// Stored for later menus, which remove their highlight in SetUpButtons; the groups of this menu
// are updated here because they read the flag only once.
void ModeUnlockButtons::OnModeClicked() {
  menu::Store(engine(), ClickedKey(), kYes);
  for (ModeUnlockButtons* group : Groups()) {
    DestroyObject(engine(), group->NewModeHighlighter);
  }
}

// Everything lasting is done before the wait, so leaving the menu while the panel is up does not
// lose the unlock; only hiding the panel is left for after it.
Task ModeUnlockButtons::ShowResultCo(bool result, std::string successText) {
  std::string clip;
  if (result) {
    menu::SetText(UnlockedOrNotPanelText, std::move(successText));
    menu::Store(engine(), UnlockedKey(), kYes);
    for (ModeUnlockButtons* group : Groups()) {
      group->ShowUnlocked();
    }
    clip = UnlockedSfx;
  } else {
    menu::SetText(UnlockedOrNotPanelText, UnlockModeErrorText());
    clip = ErrorSfx;
  }
  // Reset only here, after UnlockModeAdResultCo has matched the key to a mode; cleared sooner, the
  // result could not be routed.
  AdsServiceOf(engine()).SetRewardedAdFor(kNoReward);
  GameObject* sfx = SfxAudioSource.get();
  if (AudioSource* source = sfx != nullptr ? sfx->GetComponent<AudioSource>() : nullptr) {
    source->clip = clip;
    source->Play();
  }
  menu::Show(UnlockedOrNotPanel, true);
  co_await WaitRealSeconds(kResultSeconds);
  menu::Show(UnlockedOrNotPanel, false);
}

// ---------------------------------------------------------------------------------------------

std::string UnlockMode::UnlockedKey() const {
  // A ModeName of "Snow" gives "IsSnowUnlocked". UnlockModeAdResultCo builds the same key by hand
  // for a mode it cannot reach, so the two spellings must change together.
  return "Is" + ModeName + "Unlocked";
}

std::string UnlockMode::ClickedKey() const {
  return "Is" + ModeName + "Clicked";
}

std::vector<ModeUnlockButtons*> UnlockMode::Groups() {
  return GroupsOf(engine(), ModeName);
}

std::string UnlockMode::AnnouncedKey() const {
  return "Is" + ModeName + "Announced";
}

void UnlockMode::Awake() {
  for (const std::string& key : {UnlockedKey(), ClickedKey(), AnnouncedKey()}) {
    StoreIfAbsent(engine(), key, kNo);
  }
  SetUpButtons("UnlockThisMode");
  // Read before it is set to "Yes" below; the other way round, the announcement would be removed
  // on the first menu too.
  if (IsYes(engine(), AnnouncedKey())) {
    DestroyObject(engine(), NewModeAnnouncement);
  } else {
    // Marked as shown at once: leaving the menu straight away still counts as seen.
    menu::Store(engine(), AnnouncedKey(), kYes);
    menu::Show(NewModeAnnouncement, true);
  }
}

void UnlockMode::UnlockThisMode() {
  AdsServiceOf(engine()).ShowRewardedVideoFor(ModeName);
}

Task UnlockMode::UnlockModeAdResultCo(bool result) {
  AdsService& ads = AdsServiceOf(engine());
  const std::string key = ads.RewardedAdFor();
  if (key != ModeName) {
    const std::vector<ModeUnlockButtons*> groups = GroupsOf(engine(), key);
    // The dispatch hands the result to the first UnlockMode it finds; it belongs to the
    // groups of the mode whose ad was watched, or a paid unlock would land on another mode.
    auto* owner = groups.empty() ? nullptr : static_cast<UnlockMode*>(groups.front());
    if (owner != nullptr && owner->gameObject().activeInHierarchy()) {
      // The owner's ModeName equals the key, so its own run goes straight to ShowResultCo and does
      // not pass the result on again. One owner is enough, since ShowResultCo reaches the other
      // groups through Groups().
      owner->StartSequence(kResultSequence, owner->UnlockModeAdResultCo(result));
      co_return;
    }
    LogError("menu", "the result of the ad for \"" + key + "\" reached no button of that mode");
    if (result && key != kNoReward && !key.empty()) {
      // Kept for the next menu, which reads it when the mode's button is created.
      menu::Store(engine(), "Is" + key + "Unlocked", kYes);
    }
    ads.SetRewardedAdFor(kNoReward);
    co_return;
  }
  co_await ShowResultCo(result, UnlockModeSuccessText());
}

// ---------------------------------------------------------------------------------------------

std::string UnlockTrainingMode::UnlockedKey() const {
  return "IsTrainingModeUnlocked";
}

std::string UnlockTrainingMode::ClickedKey() const {
  return "IsTrainingModeClicked";
}

void UnlockTrainingMode::Awake() {
  StoreIfAbsent(engine(), UnlockedKey(), kNo);
  StoreIfAbsent(engine(), ClickedKey(), kNo);
  SetUpButtons("OnUnlockTrainingModeClicked");
}

void UnlockTrainingMode::OnUnlockTrainingModeClicked() {
  AdsServiceOf(engine()).ShowRewardedVideoFor(kRewardKey);
}

// Takes the result without comparing the reward key: the stored keys are fixed and Groups() is
// just this object.
Task UnlockTrainingMode::UnlockTrainingModeAdResultCo(bool result) {
  co_await ShowResultCo(result, UnlockTrainingModeSuccessText());
}

// ---------------------------------------------------------------------------------------------

void RegisterUnlockModeOperations(OperationRegistry& registry) {
  // These strings are the ones passed to SetUpButtons and AddClick, so renaming an operation means
  // changing both places.
  const std::string mode(UnlockMode::kTypeName);
  registry.Register(mode, "UnlockThisMode", &UnlockMode::UnlockThisMode);
  registry.Register(mode, "OnModeClicked", &UnlockMode::OnModeClicked);
  registry.RegisterSequence(mode, UnlockMode::kResultSequence, &UnlockMode::UnlockModeAdResultCo);
  const std::string training(UnlockTrainingMode::kTypeName);
  registry.Register(training, "OnUnlockTrainingModeClicked",
                    &UnlockTrainingMode::OnUnlockTrainingModeClicked);
  registry.Register(training, "OnModeClicked", &UnlockTrainingMode::OnModeClicked);
  registry.RegisterSequence(training, "UnlockTrainingModeAdResultCo",
                            &UnlockTrainingMode::UnlockTrainingModeAdResultCo);
}

}  // namespace bv
