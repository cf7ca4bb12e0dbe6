/*
 * Drives the main menu: restores stored settings into the scene, cycles the showroom trucks, shows
 * level cards, starts levels and counts watched ads towards three offers. Awake picks a level and
 * draws its card, then Start applies the settings and chooses the first panel. A chosen level
 * travels through GameManager's static fields: Level fills them, the difficulty and traffic panels
 * follow, and LoadingLvl and LoadPlayScene bring up the play scene. Settings and unlocks live in
 * the settings store, so writes there must come before the refresh methods that read them back.
 */
#include "menu/main_ui.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/ads_service.h"
#include "core/game_config.h"
#include "core/game_manager.h"
#include "core/levels_manager.h"
#include "core/menu_services.h"
#include "core/settings_keys.h"
#include "menu/menu_keys.h"
#include "menu/menu_objects.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/log.h"
#include "platform/settings/settings_store.h"
#include "platform/system/system_services.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"

namespace bv {
namespace {

namespace keys = settings_keys;
using menu::SetText;
using menu::Show;
using menu::Store;
using menu::StoredInt;
using menu::StoredString;

constexpr const char* kYes = "Yes";
constexpr const char* kPlayScene = "Play";
constexpr glm::vec4 kRed{1.0F, 0.0F, 0.0F, 1.0F};
constexpr glm::vec4 kWhite{1.0F, 1.0F, 1.0F, 1.0F};
constexpr float kNoonSun = 1.0F;
constexpr float kMidNightSun = 0.2F;

constexpr const char* kTitleDone = "<color=lime>CONGRATULATIONS</color>";
constexpr const char* kTitleCounted = "<color=yellow>AD WATCHED</color>";
constexpr const char* kTitleError = "<color=red>ERROR</color>";

// Pairs the engine's quality preset with the button text; the quotation marks are part of the text
// shown.
struct QualityRow {
  int preset;
  const char* label;
};
// Stored quality 1..3 picks presets 0, 2 and 4: the middle presets look too alike.
constexpr std::array<QualityRow, 3> kQuality{
    {{0, "\"FAST\""}, {2, "\"NORMAL\""}, {4, "\"BEAUTIFUL\""}}};

// Gives the text shown on the level card. Level passes NameOf values to the play scene instead, so
// wording changed here does not reach it. A truck without a case falls back to its NameOf name.
std::string_view TruckLabel(LevelData::ThisLevelTruck truck) {
  using T = LevelData::ThisLevelTruck;
  switch (truck) {
    case T::SemiTruckForHeavyMachinery:
      return "Truck For Heavy Machinery";
    case T::IndianTruck:
      return "Indian Truck 4x4";
    case T::SemiTruckCarrierTruckOpen:
      return "Semi Trailer Truck";
    case T::SuperHeavyLogHauler:
      return "Super Heavy Log Hauler";
    case T::HeavyCarrierTruck6x6:
      return "Heavy Carrier Truck 6x6";
    case T::TankerTruck:
      return "Tanker Truck";
    case T::SuperCargoTruck:
      return "Heavy Dump Truck";
  }
  return NameOf(truck);
}

// Several starting points share one place name on the card: China1 to China4 all read "Gova".
// Level still hands over the exact point, so the difference is lost on the card alone.
std::string_view StartLabel(LevelData::StartingPoint start) {
  using S = LevelData::StartingPoint;
  switch (start) {
    case S::China1:
    case S::China2:
    case S::China3:
    case S::China4:
      return "Gova";
    case S::India1:
    case S::India2:
    case S::India3:
      return "Farms";
    case S::Karachi:
      return "Island";
    case S::Lahore:
      return "Giri";
    case S::Kpk:
      return "Mortal Rocks";
    case S::Quetta:
      return "Mountains";
    case S::SeaPort1:
    case S::SeaPort2:
    case S::SeaPort3:
    case S::SeaPort4:
    case S::SeaPort5:
      return "Stones";
  }
  return NameOf(start);
}

// Uses the same place names as StartLabel, so a region reads alike as origin and destination:
// Karachi is "Island" in both. A change to one switch needs the matching change in the other.
std::string_view FinalLabel(LevelData::FinalPoint final) {
  using F = LevelData::FinalPoint;
  switch (final) {
    case F::Karachi:
      return "Island";
    case F::Lahore:
      return "Giri";
    case F::Kpk:
      return "Mortal Rocks";
    case F::Quetta:
      return "Mountains";
    case F::China:
      return "Gova";
    case F::India:
      return "Farms";
    case F::SeaPort:
      return "Stones";
  }
  return NameOf(final);
}

void ShowAll(const std::vector<ObjectRef>& objects, bool shown) {
  for (const ObjectRef& o : objects) {
    Show(o, shown);
  }
}

void SetSprite(const ObjectRef& ref, const std::string& sprite) {
  GameObject* o = ref.get();
  if (Image* image = o != nullptr ? o->GetComponent<Image>() : nullptr) {
    image->sprite = sprite;
  }
}

void SetOutline(const ObjectRef& ref, glm::vec4 color) {
  GameObject* o = ref.get();
  if (Outline* outline = o != nullptr ? o->GetComponent<Outline>() : nullptr) {
    outline->effectColor = color;
  }
}

// The result can be null when the service is not registered, so the callers test it before use.
MenuServices* Services(Engine& engine) {
  return engine.GetService<MenuServices>();
}

}  // namespace

// Pads 0 to 9, so 7 becomes "07"; 12 stays "12" and a negative count is printed as it is.
std::string TwoDigits(int count) {
  if (count >= 0 && count < 10) {
    return "0" + std::to_string(count);
  }
  return std::to_string(count);
}

std::string RemoveAdsOfferText(int count) {
  return "WATCH '" + TwoDigits(count) +
         "' VIDEO ADs\nAND ENJOY ADS FREE GAMEPLAY,\nUNTILL GAME IS CLOSED";
}
std::string UnlockLevelsOfferText(int count) {
  return "WATCH '" + TwoDigits(count) + "' VIDEO ADs\nAND UNLOCK ALL LEVELS\nOF THE GAME";
}
std::string UnlockLevelsButtonText(int count) {
  return "WATCH " + TwoDigits(count) + " ADs TO\nUNLOCK ALL LEVELS";
}
std::string DriverOfferText(int count) {
  return "WATCH '" + TwoDigits(count) + "' VIDEO ADs\nAND UNLOCK TRUCK DRIVER";
}

// ---------------------------------------------------------------------------------------------
// Creation and scene start

void MainUI::Awake() {
  // The time scale first: the connection watch restores the scale it found, and a menu
  // reached from a paused level must not run behind the popup at the pause's scale.
  engine().SetTimeScale(1.0);
  // The watch is started just when the ads service does not report the offline status.
  AdsService& ads = AdsServiceOf(engine());
  if (!ads.GameOfflineStatus()) {
    ads.StartConnectionWatch();
  }
  const int count = LevelCount();
  // Unlocking all levels stores the catalogue size as the completed level, which would open the
  // card on the last level every time. The last played level is used in that case.
  const bool allUnlocked = StoredString(engine(), keys::kIsAllLevelsUnlocked) == kYes;
  const int stored =
      StoredInt(engine(), allUnlocked ? keys::kLastPlayedLevel : keys::kLevelCompleted);
  // A stored value outside the catalogue (an old store, a catalogue that lost records)
  // opens the nearest level instead of a card with no record behind it.
  LevelShowing = std::clamp(stored, 1, std::max(count, 1));
  if (stored != LevelShowing) {
    LogWarning("menu", "stored level " + std::to_string(stored) + " is outside 1.." +
                           std::to_string(count) + ": the card opens on level " +
                           std::to_string(LevelShowing));
  }
  // A step of zero draws the card for the level just set. With an empty catalogue ShowLevel logs
  // and returns, leaving the card as it was.
  ShowLevel(0);
  GameManager::TotalLevels = count;
}

void MainUI::Start() {
  RefreshOffers();

  const bool soundOn = StoredString(engine(), keys::kSound) == "On";
  if (AudioSystem* audio = engine().GetService<AudioSystem>()) {
    // The audio system takes a paused flag, so the stored "On" is inverted. Any other stored value
    // counts as off.
    audio->SetPaused(!soundOn);
  }
  SetSprite(SoundImage, soundOn ? SoundOn : SoundOff);

  ApplyTimeOfDay(StoredString(engine(), keys::kTimeOfDay) == "Noon");

  const int quality = StoredInt(engine(), keys::kQualitySetting);
  if (quality >= 1 && quality <= 3) {
    // CurrentQuality is set along with the look, because QualitySetting steps on from this field
    // and not from the store.
    ApplyQuality(quality);
    CurrentQuality = quality;
  } else {
    // An invalid stored value would make the quality button step through values that
    // change nothing; it starts the cycle again at the first quality instead.
    LogWarning("menu", "stored quality " + std::to_string(quality) + " is not 1..3: using 1");
    CurrentQuality = 1;
    ApplyQuality(CurrentQuality);
    Store(engine(), keys::kQualitySetting, CurrentQuality);
  }

  // Also writes the mode back, so a stored value other than "Easy" becomes "Hard" here.
  SetDifficultyMode(StoredString(engine(), keys::kDifficultyLevel));
  ShowTrafficLabels();

  // Arriving from a finished level's next step opens level selection directly. The first play
  // shows the main panel at once, and every other return holds the loading panel for a second
  // until LoadCrossPro replaces it.
  if (GameManager::FromNext) {
    PlayBrimvaleMode();
  } else if (GameManager::FirstPlay) {
    Show(MainPanel, true);
    ChangingDisplayTruck(true);
  } else {
    Show(LoadingPanel, true);
    Invoke("LoadCrossPro", 1.0, [this] { LoadCrossPro(); });
  }

  Show(HeadphonesPopUp, StoredString(engine(), keys::kUseHeadphones) == "No");

  // Seeds each tile's key with "No" when it is absent; a tile tapped in an earlier run keeps its
  // "Yes" and is hidden below.
  for (const char* key : {menu_keys::kIsCustomAd1Clicked, menu_keys::kIsCustomAd2Clicked}) {
    if (const SettingsStore* store = engine().GetService<SettingsStore>();
        store != nullptr && !store->HasKey(key)) {
      Store(engine(), key, "No");
    }
  }
  const bool ad1 = StoredString(engine(), menu_keys::kIsCustomAd1Clicked) == kYes;
  const bool ad2 = StoredString(engine(), menu_keys::kIsCustomAd2Clicked) == kYes;
  if (ad1) {
    Show(CustomAd1Obj, false);
  }
  if (ad2) {
    Show(CustomAd2Obj, false);
  }
  // Once both tiles have been used, their place is taken by the other promotion; OnCustomAdClicked
  // makes the same switch during the run.
  if (ad1 && ad2) {
    Show(CPRectAdBtn, true);
    Show(CPRectAdObj, true);
  }

  AdsService& ads = AdsServiceOf(engine());
  // Slots 1 and 2 belong to the exit panel, which shows them when it opens; the menu itself uses
  // slot 0.
  ads.HideBanner(1);
  ads.HideBanner(2);
  ads.ShowBanner(0);
}

// The showroom starts and the promotion is requested while the loading panel still covers the
// scene; the main panel appears last.
void MainUI::LoadCrossPro() {
  ChangingDisplayTruck(true);
  if (MenuServices* services = Services(engine());
      services != nullptr && services->CanShowPromotion()) {
    services->ShowPromotion();
  }
  Show(LoadingPanel, false);
  Show(MainPanel, true);
}

// ---------------------------------------------------------------------------------------------
// Settings panel

void MainUI::SoundOnOff() {
  const bool wasOn = StoredString(engine(), keys::kSound) == "On";
  Store(engine(), keys::kSound, wasOn ? "Off" : "On");
  if (AudioSystem* audio = engine().GetService<AudioSystem>()) {
    // wasOn is the state before the tap, so it equals the new paused flag: sound that was on is
    // now paused.
    audio->SetPaused(wasOn);
  }
  SetSprite(SoundImage, wasOn ? SoundOff : SoundOn);
}

void MainUI::TimeOfDay() {
  const bool wasNoon = StoredString(engine(), keys::kTimeOfDay) == "Noon";
  Store(engine(), keys::kTimeOfDay, wasNoon ? "MidNight" : "Noon");
  ApplyTimeOfDay(!wasNoon);
}

// Sets the scene without touching the store, which lets Start restore a saved choice through it.
// Sun, ambient light, sky, night audio, button picture and truck lights change together, so a new
// day or night effect belongs here.
void MainUI::ApplyTimeOfDay(bool noon) {
  Environment& env = engine().environment();
  env.sunIntensity = noon ? kNoonSun : kMidNightSun;
  env.ambientColor = noon ? NoonLightColor : MidNightLightColor;
  env.skybox = noon ? NoonSkyBox : MidNightSkyBox;
  Show(MidNightAudio, !noon);
  SetSprite(TimeOfDayImage, noon ? NoonSprite : MidNightSprite);
  ShowAll(TruckLights, !noon);
}

void MainUI::QualitySetting() {
  // Cycles 1, 2, 3 and back to 1: from 3 the next value would be 4, which wraps.
  CurrentQuality = CurrentQuality + 1 >= 4 ? 1 : CurrentQuality + 1;
  ApplyQuality(CurrentQuality);
  Store(engine(), keys::kQualitySetting, CurrentQuality);
}

// Maps the stored 1..3 to a table row: 2 reads row 1, which gives "NORMAL" and preset 2. Values
// outside the range change nothing, which also protects the array index.
void MainUI::ApplyQuality(int value) {
  if (value < 1 || value > 3) {
    return;
  }
  const QualityRow& row = kQuality[static_cast<std::size_t>(value - 1)];
  SetText(QualityText, row.label);
  engine().environment().qualityLevel = row.preset;
}

void MainUI::SettingsOnOff(const std::string& OnOrOff) {
  // Any text other than exactly "On" closes the popup.
  Show(SettingsPopUp, OnOrOff == "On");
}

void MainUI::TrafficIntesity() {
  static constexpr std::array<std::string_view, 4> kSteps{"LOW", "MEDIUM", "HIGH", "OFF"};
  const std::string current = StoredString(engine(), keys::kTrafficIntensity);
  for (std::size_t i = 0; i < kSteps.size(); ++i) {
    if (current == kSteps[i]) {
      // The modulo wraps the last step: "OFF" is index 3, and (3 + 1) % 4 is 0, so "LOW" follows.
      // A stored value that matches no step is left unchanged.
      Store(engine(), keys::kTrafficIntensity, kSteps[(i + 1) % kSteps.size()]);
      // Leaves after one step; current still holds the old value, so nothing more could match.
      break;
    }
  }
  // Choosing traffic in the settings counts as having answered the traffic panel:
  // DifficultyLevelPlay skips it while this key is "No".
  Store(engine(), keys::kTrafficIntensityPanel, "No");
  ShowTrafficLabels();
}

void MainUI::TrafficDirection() {
  const std::string current = StoredString(engine(), keys::kTrafficDirection);
  // Swaps between the two known values; anything else in the store is left alone.
  if (current == "LEFT HAND") {
    Store(engine(), keys::kTrafficDirection, "RIGHT HAND");
  } else if (current == "RIGHT HAND") {
    Store(engine(), keys::kTrafficDirection, "LEFT HAND");
  }
  Store(engine(), keys::kTrafficIntensityPanel, "No");
  ShowTrafficLabels();
}

void MainUI::ShowTrafficLabels() {
  // Reads both values from the store, so callers write first. The settings popup and the traffic
  // panel have their own labels, and all four are filled here to keep them equal.
  const std::string intensity = StoredString(engine(), keys::kTrafficIntensity);
  const std::string direction = StoredString(engine(), keys::kTrafficDirection);
  SetText(TrafficIntensityText, intensity);
  SetText(TrafficIntensityPanelText, intensity);
  SetText(TrafficDirectionText, direction);
  SetText(TrafficDirectionPanelText, direction);
}

// The chosen mode gets the red outline and the other the white one. Any mode other than "Easy" is
// treated and stored as "Hard".
void MainUI::SetDifficultyMode(const std::string& mode) {
  const bool easy = mode == "Easy";
  SetOutline(EasyModeOutline, easy ? kRed : kWhite);
  SetOutline(HardModeOutline, easy ? kWhite : kRed);
  Store(engine(), keys::kDifficultyLevel, easy ? "Easy" : "Hard");
}

void MainUI::CloseHeadphonesPopUp() {
  Store(engine(), keys::kUseHeadphones, kYes);
  Show(HeadphonesPopUp, false);
}

void MainUI::CloseUpdatePopUp() {
  Show(UpdatePopUp, false);
}

void MainUI::RateUs() {
  const GameConfig* config = engine().GetService<GameConfig>();
  const std::string address = config != nullptr ? config->GetString("StoreAddress") : "";
  SystemServices* system = engine().GetService<SystemServices>();
  // The tests run left to right: the system service is asked to open the page just when there is
  // an address and a service, and its refusal ends in the same warning.
  if (address.empty() || system == nullptr || !system->OpenAddress(address)) {
    LogWarning("menu", "the game's store page could not be opened");
  }
}

void MainUI::OnCustomAdClicked(int adnumber) {
  if (adnumber != 1 && adnumber != 2) {
    LogWarning("menu", "no custom promotion tile " + std::to_string(adnumber) + ": ignored");
    return;
  }
  const bool second = adnumber == 2;
  // The tap is recorded and the tile hidden before the page is opened, so a page that fails to
  // open still uses the tile up.
  Store(engine(), second ? menu_keys::kIsCustomAd2Clicked : menu_keys::kIsCustomAd1Clicked, kYes);
  Show(second ? CustomAd2Obj : CustomAd1Obj, false);
  if (MenuServices* services = Services(engine())) {
    services->CustomAdClick(second ? "kelmor" : "tovrin");
  }
  const GameConfig* config = engine().GetService<GameConfig>();
  const std::string address =
      config != nullptr ? config->GetString(second ? "SiblingGame2Address" : "SiblingGame1Address")
                        : "";
  SystemServices* system = engine().GetService<SystemServices>();
  if (address.empty() || system == nullptr || !system->OpenAddress(address)) {
    LogWarning("menu", "the store page of custom tile " + std::to_string(adnumber) +
                           " could not be opened");
  }
  // Both flags are read back after this tap was stored, so the second of the two taps brings up
  // the replacement at once, without waiting for the next menu start.
  if (StoredString(engine(), menu_keys::kIsCustomAd1Clicked) == kYes &&
      StoredString(engine(), menu_keys::kIsCustomAd2Clicked) == kYes) {
    Show(CPRectAdBtn, true);
    Show(CPRectAdObj, true);
  }
}

void MainUI::ShowBanner(int bannernumber) {
  AdsServiceOf(engine()).ShowBanner(bannernumber);
}
void MainUI::HideBanner(int bannernumber) {
  AdsServiceOf(engine()).HideBanner(bannernumber);
}

// ---------------------------------------------------------------------------------------------
// Showroom

void MainUI::ChangingDisplayTruck(bool status) {
  // Starting and stopping go by the sequence name, so both strings have to stay the same.
  if (status) {
    StartSequence("ChangeDisplayTruckCo", ChangeDisplayTruckCo());
  } else {
    StopSequence("ChangeDisplayTruckCo");
  }
}

// Endless showroom loop: a truck stands for kDisplaySeconds, the shutter fills and empties again,
// and the next truck takes over on the following round. It ends by itself when there are no
// trucks; otherwise ChangingDisplayTruck(false) stops it.
Task MainUI::ChangeDisplayTruckCo() {
  while (true) {
    const int count = static_cast<int>(DisplayTrucks.size());
    if (count == 0) {
      co_return;
    }
    // Brings the index back into the list before it is used, in case the field was set outside the
    // range.
    CurrentDisplayTruck = std::clamp(CurrentDisplayTruck, 0, count - 1);
    Show(DisplayTrucks[static_cast<std::size_t>(CurrentDisplayTruck)], true);
    co_await WaitSeconds(kDisplaySeconds);
    Show(ShutterImage, true);
    GameObject* shutter = ShutterImage.get();
    Image* image = shutter != nullptr ? shutter->GetComponent<Image>() : nullptr;
    // When the shutter has no image, or an inactive parent hides it, the round ends without a
    // change. The same truck stays selected and the attempt repeats after the next display wait.
    if (image != nullptr && shutter->activeInHierarchy()) {
      if (AudioSource* sound = shutter->GetComponent<AudioSource>()) {
        sound->Play();
      }
      while (image->fillAmount < 1.0F) {
        image->fillAmount = image->fillAmount + kShutterStep;
        co_await WaitSeconds(0.001);
      }
      // Adding steps can overshoot, so the fill is set to the exact end value here, and again to
      // zero after the way back.
      image->fillAmount = 1.0F;
      while (image->fillAmount > 0.0F) {
        image->fillAmount = image->fillAmount - kShutterStep;
        co_await WaitSeconds(0.001);
      }
      image->fillAmount = 0.0F;
      Show(DisplayTrucks[static_cast<std::size_t>(CurrentDisplayTruck)], false);
      // With 3 trucks the index runs 0, 1, 2 and back to 0; with a single truck it stays at 0.
      CurrentDisplayTruck = CurrentDisplayTruck + 1 >= count ? 0 : CurrentDisplayTruck + 1;
      Show(ShutterImage, false);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Level card and the road into a level

LevelsManager* MainUI::Catalogue() const {
  GameObject* o = levelsManager.get();
  return o != nullptr ? o->GetComponent<LevelsManager>() : nullptr;
}

// Hands out a pointer to the catalogue's own list, not a copy; it is null when the object or its
// component is missing.
const std::vector<LevelData>* MainUI::Levels() const {
  const LevelsManager* manager = Catalogue();
  return manager != nullptr ? &manager->_LevelsData : nullptr;
}

int MainUI::LevelCount() const {
  const std::vector<LevelData>* levels = Levels();
  return levels != nullptr ? static_cast<int>(levels->size()) : 0;
}

void MainUI::PlayBrimvaleMode() {
  StartSequence("OnBrimvaleModeSelectedCo", OnBrimvaleModeSelectedCo());
}

Task MainUI::OnBrimvaleModeSelectedCo() {
  Show(LevelSelectionPanel, true);
  Show(LevelSelectionCamera, true);
  Show(LevelsTrucks, true);
  // The showroom truck is hidden so that it does not stand in the scene along with the level
  // trucks. The range test covers an empty list.
  if (CurrentDisplayTruck >= 0 && CurrentDisplayTruck < static_cast<int>(DisplayTrucks.size())) {
    Show(DisplayTrucks[static_cast<std::size_t>(CurrentDisplayTruck)], false);
  }
  co_return;
}

// Undoes the camera and truck changes of OnBrimvaleModeSelectedCo and brings back the same
// showroom truck. LevelSelectionPanel is not changed here.
void MainUI::BackFromLevelSelection() {
  Show(LevelSelectionCamera, false);
  Show(LevelsTrucks, false);
  if (CurrentDisplayTruck >= 0 && CurrentDisplayTruck < static_cast<int>(DisplayTrucks.size())) {
    Show(DisplayTrucks[static_cast<std::size_t>(CurrentDisplayTruck)], true);
  }
}

// Takes a step relative to the level on the card, not a level number: from level 4, 1 shows 5, -1
// shows 3 and 0 redraws 4. A step that leaves the catalogue is logged and changes nothing.
void MainUI::ShowLevel(int i) {
  const int count = LevelCount();
  // Widened before the addition, so a large step cannot overflow int ahead of the range test.
  const long long target = static_cast<long long>(LevelShowing) + i;
  if (count == 0 || target < 1 || target > count) {
    LogWarning("menu", "no route level " + std::to_string(target) + " to show (catalogue has " +
                           std::to_string(count) + "): ignored");
    return;
  }
  // Needs no null test: a count above zero means that the catalogue was found.
  LevelsManager* manager = Catalogue();
  // Must come before LevelShowing changes, since the old number tells the catalogue which level to
  // hide.
  manager->LevelDataHideOrDisplay(LevelShowing, false);
  LevelShowing = static_cast<std::int32_t>(target);
  // The left arrow is hidden on level 1 and the right arrow on the last level. A catalogue of one
  // level shows neither.
  if (LevelShowing == 1) {
    Show(RightShiftButton, count > 1);
    Show(LeftShiftButton, false);
  } else {
    Show(RightShiftButton, LevelShowing != count);
    Show(LeftShiftButton, true);
  }
  manager->LevelDataHideOrDisplay(LevelShowing, true);
  SetText(LevelNoText, TwoDigits(LevelShowing));
  // Levels count from 1 and records from 0, so level 5 is record 4.
  const LevelData& record = manager->_LevelsData[static_cast<std::size_t>(LevelShowing - 1)];
  SetText(LevelTruckText, std::string(TruckLabel(record._ThisLevelTruck)));
  SetText(LevelCargoText, record.CargoName);
  SetText(LevelFromText, std::string(StartLabel(record._StartingPoint)));
  SetText(LevelDestinationText, std::string(FinalLabel(record._FinalPoint)));

  // The stored number is the highest playable level: 3 opens levels 1 to 3 and locks 4. Storing
  // the catalogue size there, as the all-levels offer does, therefore opens every card.
  if (StoredInt(engine(), keys::kLevelCompleted) < LevelShowing) {
    Show(LevelPlayBtn, false);
    Show(LevelLockBtn, true);
    // The offer appears on a locked card just while the stored flag is exactly "No".
    if (StoredString(engine(), keys::kIsAllLevelsUnlocked) == "No") {
      Show(UnlockLevelsWithAdsBtn, true);
    }
  } else {
    Show(LevelPlayBtn, true);
    Show(LevelLockBtn, false);
    Show(UnlockLevelsWithAdsBtn, false);
  }
}

// Copies the record of the card's level into GameManager's static fields and moves on to the
// difficulty panel. Nothing is loaded yet; that happens in LoadPlayScene.
void MainUI::Level() {
  const std::vector<LevelData>* levels = Levels();
  if (levels == nullptr || LevelShowing < 1 || LevelShowing > static_cast<int>(levels->size())) {
    LogError("menu", "the card shows no level of the catalogue: nothing to play");
    return;
  }
  const LevelData& record = (*levels)[static_cast<std::size_t>(LevelShowing - 1)];
  GameManager::LevelToPlay = LevelShowing;
  GameManager::LevelTime = record.LevelTime;
  // Uses the enum names, not the card labels, because one label can stand for several points:
  // "Stones" would not tell SeaPort1 from SeaPort5.
  GameManager::StartingPos = std::string(NameOf(record._StartingPoint));
  GameManager::FinalPoint = std::string(NameOf(record._FinalPoint));
  GameManager::Truck = std::string(NameOf(record._ThisLevelTruck));
  GameManager::CargoItemName = record.CargoName;
  Show(LevelSelectionPanel, false);
  Show(DifficultyLevelPanel, true);
}

void MainUI::DifficultyLevelPlay() {
  Show(DifficultyLevelPanel, false);
  // The traffic panel is a question asked until it is answered: TrafficPanelGo or a traffic change
  // in the settings stores "No", and from then on loading starts straight away.
  if (StoredString(engine(), keys::kTrafficIntensityPanel) == "No") {
    StartSequence("LoadingLvl", LoadingLvl());
  } else {
    Show(TrafficIntensityPanel, true);
  }
}

void MainUI::TrafficPanelGo() {
  Store(engine(), keys::kTrafficIntensityPanel, "No");
  Show(TrafficIntensityPanel, false);
  StartSequence("LoadingLvl", LoadingLvl());
}

void MainUI::SelectMode(const std::string& modename) {
  GameManager::Instance(engine()).CurrentMode = modename;
}

void MainUI::LoadLevelForModes() {
  StartSequence("LoadingLvl", LoadingLvl());
}

// Holds the loading panel for two seconds, asks for an interstitial and waits until the ads
// service lets the game move on. With ads removed the play scene loads at once; otherwise
// BBLoadingPanel comes up and the scene waits for a call to LoadPlayScene.
Task MainUI::LoadingLvl() {
  Show(LoadingPanel, true);
  co_await WaitSeconds(2.0);
  AdsService& ads = AdsServiceOf(engine());
  ads.ShowInterstitial(true);
  co_await WaitUntil([this] { return AdsServiceOf(engine()).MoveOnAfterAd(); });
  // Asked after the interstitial rather than before it, so the branch uses the status at the
  // moment of moving on.
  if (AdsServiceOf(engine()).GetRemoveAdsStatus()) {
    LoadPlayScene();
  } else {
    Show(LoadingPanel, false);
    Show(BBLoadingPanel, true);
  }
}

void MainUI::LoadPlayScene() {
  if (MenuServices* services = Services(engine())) {
    // Reported before the scene is changed, while this menu is still running.
    services->MostPlayedMode(GameManager::Instance(engine()).CurrentMode);
  }
  Show(LoadingPanel, true);
  Show(BBLoadingPanel, false);
  engine().LoadScene(kPlayScene);
}

// ---------------------------------------------------------------------------------------------
// Watch-ad offers

void MainUI::RefreshOffers() {
  // Each offer is either hidden, when already earned, or gets its remaining count written into its
  // labels. The remove-ads state comes from the ads service, the other two from the store.
  AdsService& ads = AdsServiceOf(engine());
  if (ads.GetRemoveAdsStatus()) {
    ShowAll(RemoveAdsObjects, false);
  } else {
    RefreshOfferLabels(Offer::RemoveAds, ads.RemoveAdsRemainingAds());
  }
  if (StoredString(engine(), keys::kIsAllLevelsUnlocked) == kYes) {
    ShowAll(UnlockLevelsObjects, false);
  } else {
    RefreshOfferLabels(Offer::AllLevels, StoredInt(engine(), keys::kNoOfAdsRemainForLevelsUnlock));
  }
  if (StoredString(engine(), keys::kIsDriverUnlocked) == kYes) {
    ShowAll(DriverObjects, false);
  } else {
    RefreshOfferLabels(Offer::Driver, StoredInt(engine(), keys::kNoOfAdsRemainForDriver));
  }
}

// Writes one count into all the labels of an offer, so its popup and button texts cannot show
// different numbers.
void MainUI::RefreshOfferLabels(Offer offer, int remaining) {
  switch (offer) {
    case Offer::RemoveAds:
      SetText(RemoveAdsRemainingAdsPopupText, RemoveAdsOfferText(remaining));
      SetText(RemoveAdsRemainingAdsPopupTextBB, RemoveAdsOfferText(remaining));
      break;
    case Offer::AllLevels:
      SetText(UnlockLevelsRemainingAdsPopupText, UnlockLevelsOfferText(remaining));
      SetText(UnlockLevelBtnRemainingAdsText, UnlockLevelsButtonText(remaining));
      break;
    case Offer::Driver:
      SetText(DriverRemainingAdsPopupText, DriverOfferText(remaining));
      break;
  }
}

void MainUI::ShowRewardedAdFor(const std::string& adfor) {
  AdsServiceOf(engine()).ShowRewardedVideoFor(adfor);
}

// Each offer has its own named entry point, since results arrive through the operation registry by
// name; the shared work is in OfferResultCo.
Task MainUI::RemoveAdsAdResultCo(bool result) {
  return OfferResultCo(Offer::RemoveAds, result);
}
Task MainUI::UnlockLevelsAdResultCo(bool result) {
  return OfferResultCo(Offer::AllLevels, result);
}
Task MainUI::DriverAdResultCo(bool result) {
  return OfferResultCo(Offer::Driver, result);
}

// Takes one ad off the offer's count and returns whether that was kept. On success remaining is
// the new count, on failure the old one. The remove-ads count goes to the ads service, whose
// setter is not checked, so that branch reports success.
bool MainUI::CountAd(Offer offer, int& remaining) {
  if (offer == Offer::RemoveAds) {
    AdsService& ads = AdsServiceOf(engine());
    remaining = ads.RemoveAdsRemainingAds() - 1;
    ads.SetRemoveAdsRemainingAds(remaining);
    return true;
  }
  const char* key = offer == Offer::AllLevels ? keys::kNoOfAdsRemainForLevelsUnlock
                                              : keys::kNoOfAdsRemainForDriver;
  const int before = StoredInt(engine(), key);
  remaining = before - 1;
  if (!Store(engine(), key, remaining)) {
    // The run keeps what it was told to hold; put the old count back so that the count on
    // screen and the one after a restart agree.
    UncountAd(offer, before);
    remaining = before;
    return false;
  }
  return true;
}

// Sets the count to the value given, not one up from the present one, so repeating the call does
// no harm. It writes to the store directly and reports nothing.
void MainUI::UncountAd(Offer offer, int before) {
  if (offer == Offer::RemoveAds) {
    AdsServiceOf(engine()).SetRemoveAdsRemainingAds(before);
    return;
  }
  const char* key = offer == Offer::AllLevels ? keys::kNoOfAdsRemainForLevelsUnlock
                                              : keys::kNoOfAdsRemainForDriver;
  if (SettingsStore* store = engine().GetService<SettingsStore>()) {
    store->SetInt(key, before);
  }
}

// Grants the offer once its count has run out. It returns false when the unlock could not be
// stored, with the old values put back, so the caller can restore the count as well.
bool MainUI::Unlock(Offer offer) {
  switch (offer) {
    case Offer::RemoveAds: {
      AdsService& ads = AdsServiceOf(engine());
      // The count starts over at its full number for another round; the offer's text promises
      // ad-free play until the game is closed.
      ads.SetRemoveAdsRemainingAds(kRemoveAdsAds);
      for (int slot = 0; slot < 3; ++slot) {
        ads.HideBanner(slot);
      }
      ads.RemoveAdsFromGame();
      ShowAll(RemoveAdsObjects, false);
      return true;
    }
    case Offer::AllLevels: {
      // Both old values are taken before the first write, because either write may fail and the
      // two belong together: the flag and the completed level are restored as a pair.
      const std::string wasUnlocked = StoredString(engine(), keys::kIsAllLevelsUnlocked);
      const int wasCompleted = StoredInt(engine(), keys::kLevelCompleted);
      // The second write is tried just when the first was kept. The catalogue size as completed
      // level is what makes ShowLevel treat every card as playable.
      if (!Store(engine(), keys::kIsAllLevelsUnlocked, kYes) ||
          !Store(engine(), keys::kLevelCompleted, LevelCount())) {
        // The run plays on with what the store will hold after a restart.
        if (SettingsStore* store = engine().GetService<SettingsStore>()) {
          store->SetString(keys::kIsAllLevelsUnlocked, wasUnlocked);
          store->SetInt(keys::kLevelCompleted, wasCompleted);
        }
        return false;
      }
      ShowAll(UnlockLevelsObjects, false);
      // Redraws the current card after the new values are stored, turning its lock into the play
      // button.
      ShowLevel(0);
      for (const ObjectRef* handler :
           {&_trainingModeHandler, &_advTrainingModeHandler, &_parkingModeHandler}) {
        GameObject* o = handler->get();
        if (o == nullptr) {
          continue;
        }
        for (const auto& component : o->components()) {
          // The registry is asked by type name first, so components without such an operation are
          // passed over. This reaches the other modes' handlers without knowing their classes.
          if (engine().operations().Find(component->TypeName(), "UnlockAllLevels") != nullptr) {
            engine().operations().Call(*component, "UnlockAllLevels", {});
          }
        }
      }
      return true;
    }
    case Offer::Driver: {
      // Kept for the failure path below, where the store may already hold the new value for this
      // run.
      const std::string wasUnlocked = StoredString(engine(), keys::kIsDriverUnlocked);
      if (!Store(engine(), keys::kIsDriverUnlocked, kYes)) {
        if (SettingsStore* store = engine().GetService<SettingsStore>()) {
          store->SetString(keys::kIsDriverUnlocked, wasUnlocked);
        }
        return false;
      }
      ShowAll(DriverObjects, false);
      return true;
    }
  }
  return false;
}

// Shows the outcome of one watched ad and takes the panel down again. With 2 ads left, a first
// success leaves 1 and shows the remaining text; the next leaves 0 and unlocks. A failed ad, a
// count not kept and an unlock not kept all end in the error message.
Task MainUI::OfferResultCo(Offer offer, bool result) {
  Show(PurchaseWithAdsResultPanel, true);
  // LoadingLvl leaves BBLoadingPanel up while ads are on, so this offer's result may appear over
  // that panel as well as over the menu, and the holder is placed anew each time.
  if (offer == Offer::RemoveAds) {
    GameObject* holder = PurchaseWithAdsResultHolder.get();
    if (auto* rect = holder != nullptr ? holder->GetComponent<RectTransform>() : nullptr) {
      // Beside the big banners when their panel is up, otherwise in the middle.
      if (menu::Shown(BBLoadingPanel)) {
        rect->Place({1.0F, 0.5F}, {1.0F, 0.5F}, {1.0F, 0.5F}, {-50.0F, 0.0F});
      } else {
        rect->Place({0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0.0F, 0.0F});
      }
    }
  }
  // Starts as the ad's own result and is lowered by any later step that fails, so the message,
  // clip and wait below all follow the final outcome.
  bool success = result;
  if (result) {
    int remaining = 0;
    success = CountAd(offer, remaining);
    if (success && remaining <= 0) {
      success = Unlock(offer);
      // CountAd took exactly one off, so remaining + 1 is the count from before this ad.
      if (!success) {
        // An unlock that is not kept counts nothing either: the last ad is still to watch.
        UncountAd(offer, remaining + 1);
      } else {
        SetText(PurchaseWithAdsTitleText, kTitleDone);
        Show(offer == Offer::RemoveAds   ? PurchaseWithAdsRemoveAdsObj
             : offer == Offer::AllLevels ? PurchaseWithAdsLevelUnlockedObj
                                         : PurchaseWithAdsDriverObj,
             true);
      }
    } else if (success) {
      // The offer's popup stays in use after a counted ad, so its labels are brought up to date
      // along with the result panel.
      RefreshOfferLabels(offer, remaining);
      const char* what = offer == Offer::RemoveAds   ? "ENJOY ADS FREE GAMEPLAY"
                         : offer == Offer::AllLevels ? "UNLOCK ALL LEVELS"
                                                     : "UNLOCK TRUCK DRIVER";
      SetText(PurchaseWithAdsRemaingAdsText,
              "WATCH REMAINING '" + TwoDigits(remaining) + "' ADs TO\n" + what);
      SetText(PurchaseWithAdsTitleText, kTitleCounted);
      Show(PurchaseWithAdsRemaingAdsObj, true);
    }
  }
  if (!success) {
    SetText(PurchaseWithAdsTitleText, kTitleError);
    Show(PurchaseWithAdsAdFailObj, true);
  }
  if (GameObject* panel = PurchaseWithAdsResultPanel.get()) {
    if (AudioSource* sound = panel->GetComponent<AudioSource>()) {
      // Played after the panel was shown and the outcome settled; the audio source sits on the
      // panel object itself.
      sound->clip = success ? SuccessClip : FailedClip;
      sound->Play();
    }
  }
  // Good news stays for three seconds, an error for two.
  co_await WaitSeconds(success ? 3.0 : 2.0);
  ResetPurchaseWithAdsPanel();
}

// Clears the title and hides the panel with all five message objects, whichever one was shown.
// Without this, an old message would still be visible beside the next result.
void MainUI::ResetPurchaseWithAdsPanel() {
  SetText(PurchaseWithAdsTitleText, "");
  for (const ObjectRef* o : {&PurchaseWithAdsResultPanel, &PurchaseWithAdsRemaingAdsObj,
                             &PurchaseWithAdsAdFailObj, &PurchaseWithAdsRemoveAdsObj,
                             &PurchaseWithAdsLevelUnlockedObj, &PurchaseWithAdsDriverObj}) {
    Show(*o, false);
  }
}

// ---------------------------------------------------------------------------------------------

void RegisterMainUIOperations(OperationRegistry& registry) {
  const std::string type(MainUI::kTypeName);
  registry.Register(type, "SoundOnOff", &MainUI::SoundOnOff);
  registry.Register(type, "TimeOfDay", &MainUI::TimeOfDay);
  registry.Register(type, "QualitySetting", &MainUI::QualitySetting);
  registry.Register(type, "SettingsOnOff", &MainUI::SettingsOnOff);
  registry.Register(type, "TrafficIntesity", &MainUI::TrafficIntesity);
  registry.Register(type, "TrafficDirection", &MainUI::TrafficDirection);
  registry.Register(type, "SetDifficultyMode", &MainUI::SetDifficultyMode);
  registry.Register(type, "CloseHeadphonesPopUp", &MainUI::CloseHeadphonesPopUp);
  registry.Register(type, "CloseUpdatePopUp", &MainUI::CloseUpdatePopUp);
  registry.Register(type, "RateUs", &MainUI::RateUs);
  registry.Register(type, "OnCustomAdClicked", &MainUI::OnCustomAdClicked);
  registry.Register(type, "ShowBanner", &MainUI::ShowBanner);
  registry.Register(type, "HideBanner", &MainUI::HideBanner);
  registry.Register(type, "ChangingDisplayTruck", &MainUI::ChangingDisplayTruck);
  registry.Register(type, "PlayBrimvaleMode", &MainUI::PlayBrimvaleMode);
  registry.Register(type, "BackFromLevelSelection", &MainUI::BackFromLevelSelection);
  registry.Register(type, "ShowLevel", &MainUI::ShowLevel);
  registry.Register(type, "Level", &MainUI::Level);
  registry.Register(type, "DifficultyLevelPlay", &MainUI::DifficultyLevelPlay);
  registry.Register(type, "TrafficPanelGo", &MainUI::TrafficPanelGo);
  registry.Register(type, "SelectMode", &MainUI::SelectMode);
  registry.Register(type, "LoadLevelForModes", &MainUI::LoadLevelForModes);
  registry.Register(type, "LoadPlayScene", &MainUI::LoadPlayScene);
  registry.Register(type, "ShowRewardedAdFor", &MainUI::ShowRewardedAdFor);
  registry.RegisterSequence(type, "RemoveAdsAdResultCo", &MainUI::RemoveAdsAdResultCo);
  registry.RegisterSequence(type, "UnlockLevelsAdResultCo", &MainUI::UnlockLevelsAdResultCo);
  registry.RegisterSequence(type, "DriverAdResultCo", &MainUI::DriverAdResultCo);
}

}  // namespace bv
