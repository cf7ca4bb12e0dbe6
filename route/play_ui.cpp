/*
 * Runs one level of the play scene, from set-up to the way out, for route levels and three
 * checkpoint modes. Awake prepares the scene; Start then branches on the mode held in GameManager,
 * and a branch ends either with started_ set or with runOver_ set and the loading scene requested.
 * Completion and failure compete for runOver_, and the first one wins. Slow steps run as named
 * sequences, so that pausing or ending a run can stop the countdown by name. Progress is kept in
 * the settings store, and the operations registered at the end let other code call in by name.
 */
#include "route/play_ui.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "core/ads_service.h"
#include "core/checkpoint_mode.h"
#include "core/game_config.h"
#include "core/game_manager.h"
#include "core/play_services.h"
#include "core/route_catalogue.h"
#include "core/settings_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/settings_store.h"
#include "platform/traffic/car_path.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_registry.h"
#include "route/play_names.h"
#include "route/traffic_toggle.h"
#include "route/vehicles_manager.h"

namespace bv {
namespace {

constexpr std::string_view kLog = "play";
// No traffic is placed this close (m) to the truck's start: the longest truck reaches 7 m
// from its middle, and what is placed wakes at once inside the toggle volume.
constexpr float kTrafficClearRadius = 25.0F;

// A reference that resolves to no object is skipped, so a scene may leave out a panel without
// stopping the level.
void Show(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.get()) {
    o->SetActive(shown);
  }
}

template <typename T>
T* On(const ObjectRef& object) {
  GameObject* o = object.get();
  return o != nullptr ? o->GetComponent<T>() : nullptr;
}

void SetText(const ObjectRef& object, std::string text) {
  if (Text* t = On<Text>(object)) {
    t->text = std::move(text);
  }
}

void PlaySound(const ObjectRef& object) {
  if (AudioSource* s = On<AudioSource>(object)) {
    s->Play();
  }
}

// Pads to at least two digits and does not cut longer numbers: 7 gives "07" and 123 gives "123".
std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

/// The stored progress keys of a checkpoint mode.
struct ModeKeys {
  // Starts at 1 and moves from n to n + 1 when level n is finished or skipped, so after level 1 it
  // holds 2: the furthest level reached, not a count of finished ones.
  const char* completed;
  // Raised by one just before the play scene is loaded again for the next level.
  const char* current;
};

// Empty for the route mode as well as for unknown names, so callers test the route mode first and
// use the result to recognise a checkpoint mode.
std::optional<ModeKeys> KeysOf(std::string_view mode) {
  if (mode == play::kTrainingMode) {
    return ModeKeys{"training_levels_completed", "current_training_level"};
  }
  if (mode == play::kParkingMode) {
    return ModeKeys{"parking_levels_completed", "current_parking_level"};
  }
  if (mode == play::kAdvTrainingMode) {
    return ModeKeys{"advtraining_levels_completed", "current_advtraining_level"};
  }
  return std::nullopt;
}

/// Calls the bound operation `method` of the first component of `typeName` on `object`.
bool CallOn(Engine& engine, const ObjectRef& object, std::string_view typeName,
            std::string_view method, const OpArg& arg = {}) {
  GameObject* o = object.get();
  // The callers in this file ignore the result: a missing component costs an error line in the
  // log, and the level carries on.
  Component* c = o != nullptr ? o->GetComponentByTypeName(typeName) : nullptr;
  if (c == nullptr) {
    LogError(kLog, std::string(typeName) + "." + std::string(method) + ": no " +
                       std::string(typeName) + " in this scene");
    return false;
  }
  std::string error;
  if (!engine.operations().Call(*c, method, arg, &error)) {
    LogError(kLog, std::string(typeName) + "." + std::string(method) + ": " + error);
    return false;
  }
  return true;
}

SettingsStore* Store(Engine& engine) {
  return engine.GetService<SettingsStore>();
}

// The fallback covers both a key with no stored value and an engine without a settings store.
std::string StoredString(Engine& engine, const char* key, std::string_view fallback = "") {
  SettingsStore* store = Store(engine);
  return store != nullptr ? store->GetString(key, fallback) : std::string(fallback);
}

int StoredInt(Engine& engine, const char* key, int fallback = 0) {
  SettingsStore* store = Store(engine);
  return store != nullptr ? store->GetInt(key, fallback) : fallback;
}

// Without a settings store the value is dropped silently, and progress is then not kept.
void StoreInt(Engine& engine, const char* key, int value) {
  if (SettingsStore* store = Store(engine)) {
    store->SetInt(key, value);
  }
}

void StoreString(Engine& engine, const char* key, const std::string& value) {
  if (SettingsStore* store = Store(engine)) {
    store->SetString(key, value);
  }
}

// Looked up at each use rather than cached, so callers must handle null whenever there is no
// registry or no active vehicle.
CarController* ActiveVehicle(Engine& engine) {
  VehicleRegistry* registry = engine.GetService<VehicleRegistry>();
  return registry != nullptr ? registry->activePlayerVehicle() : nullptr;
}

}  // namespace

PlayServices* PlayUI::services() const {
  return engine().GetService<PlayServices>();
}

bool PlayUI::IsRouteLevel() const {
  return GameManager::Instance(engine()).CurrentMode == play::kRouteMode;
}

// Returns 0 when neither the game state nor the catalogue knows the count. StartRouteLevel takes 0
// as "no upper limit", while CompleteCo then treats the level as the last one.
int PlayUI::TotalRouteLevels() const {
  if (GameManager::TotalLevels > 0) {
    return GameManager::TotalLevels;
  }
  const RouteCatalogue* catalogue = engine().GetService<RouteCatalogue>();
  return catalogue != nullptr ? static_cast<int>(catalogue->levels.size()) : 0;
}

// Null in route mode, for an unknown mode, or when the mode's object is absent or has no handler.
// The components are searched with a cast to the base class, so the concrete handler type need not
// be known here.
CheckpointLevelHandler* PlayUI::ModeHandler() const {
  const std::string& mode = GameManager::Instance(engine()).CurrentMode;
  const ObjectRef* handler = nullptr;
  if (mode == play::kTrainingMode) {
    handler = &_trainingModePlayHandler;
  } else if (mode == play::kParkingMode) {
    handler = &_parkingModePlayHandler;
  } else if (mode == play::kAdvTrainingMode) {
    handler = &_advtrainingModePlayHandler;
  }
  GameObject* o = handler != nullptr ? handler->get() : nullptr;
  if (o == nullptr) {
    return nullptr;
  }
  for (const auto& c : o->components()) {
    if (auto* h = dynamic_cast<CheckpointLevelHandler*>(c.get())) {
      return h;
    }
  }
  return nullptr;
}

// Gives 0 when a checkpoint mode has no handler; real level numbers start at 1.
int PlayUI::LevelNumber() const {
  if (IsRouteLevel()) {
    return GameManager::LevelToPlay;
  }
  const CheckpointLevelHandler* handler = ModeHandler();
  return handler != nullptr ? handler->CurrentLevel() : 0;
}

void PlayUI::AutoAdStatus(const std::string& status) {
  // Tested first because CallOn would log an error each time in a scene that has no auto ad.
  if (_autoAd) {
    CallOn(engine(), _autoAd, "AutoAd", "SetCountdownStatus", OpArg{status});
  }
}

// Marks the run as over so that Start skips its remaining steps. It does not stop the caller,
// which must return right after it.
void PlayUI::ToLoadingOnBadInput(const std::string& what) {
  LogError(kLog, what + ": the level cannot be played; back to \"Loading\"");
  runOver_ = true;
  engine().LoadScene(play::kLoadingScene);
}

// Both flags change together: from here OnResume, OnLevelComplete and OnLevelFailed turn away, and
// nothing in this file clears runOver_ again.
void PlayUI::SetLevelDone() {
  runOver_ = true;
  paused_ = false;
}

// ---------------------------------------------------------------------------------------------
// Creation and start

void PlayUI::Awake() {
  // The time scale comes first: a connection watch that finds no network sets it to 0 behind
  // its popup, and must not be undone by this step.
  engine().SetTimeScale(1.0);
  if (AdsService& ads = AdsServiceOf(engine()); !ads.GameOfflineStatus()) {
    ads.StartConnectionWatch();
  }
  // These are static and outlive the scene. If IsGameOverCalled stayed true from the previous run,
  // terrain and checkpoint failures would be ignored in this one.
  GameManager::FirstPlay = false;
  GameManager::IsGameOverCalled = false;
  if (GameManager::TotalLevels <= 0) {
    // Started without the menu (the desktop's --route-level): the catalogue knows the count.
    GameManager::TotalLevels = TotalRouteLevels();
  }

  if (IsRouteLevel()) {
    Show(PlayPanel, true);
    // The same setting with the same "LOW" default is read again in StartRouteLevel, which then
    // skips SpawnTraffic. Both tests must agree, or traffic would be spawned after its objects
    // were destroyed.
    if (StoredString(engine(), settings_keys::kTrafficIntensity, "LOW") == "OFF") {
      for (const ObjectRef* part : {&PopulationInc, &TrafficTrigger, &TrafficHolder}) {
        if (GameObject* o = part->get()) {
          engine().Destroy(*o);
        }
      }
    }
    // The lists are used crosswise: a route level applies the training list and a checkpoint level
    // the Brimvale list. An entry meant to act in route levels therefore belongs in the training
    // list.
    for (const HandleModesData& entry : handleTrainingModesData) {
      entry.Apply(engine());
    }
  } else {
    Show(TimerHolder, true);
    Show(GameOverPanelTrainingHolder, true);
    for (const HandleModesData& entry : handleBrimvaleModeData) {
      entry.Apply(engine());
    }
  }
}

void PlayUI::SetLighting() {
  Environment& env = engine().environment();
  // Only the exact text "MidNight" selects night; other stored values give day. Night leaves the
  // ambient intensity as the scene has it, and day leaves the ambient colour.
  if (StoredString(engine(), settings_keys::kTimeOfDay, "Noon") == "MidNight") {
    env.sunIntensity = kNightSunIntensity;
    env.ambientColor = NightLightColor;
    env.skybox = NightSkyBox;
  } else {
    env.skybox = DaySkyBox;
    env.sunIntensity = kDaySunIntensity;
    env.ambientIntensity = 1.0F;
  }
}

void PlayUI::Start() {
  // Lighting is set before the mode is checked, so it is in place even when the level turns out to
  // be unplayable.
  SetLighting();
  const std::string& mode = GameManager::Instance(engine()).CurrentMode;
  if (mode == play::kRouteMode) {
    StartRouteLevel();
  } else if (KeysOf(mode)) {
    StartCheckpointLevel();
  } else {
    ToLoadingOnBadInput("unknown mode \"" + mode + "\"");
    return;
  }
  // A failed set-up has already asked for the loading scene, so it must not be reported as a
  // played level.
  if (runOver_) {
    return;
  }
  currentlevelnumber = LevelNumber();
  if (PlayServices* s = services()) {
    s->MostPlayedLevel(mode, TwoDigits(currentlevelnumber));
  }
  AdsService& ads = AdsServiceOf(engine());
  ads.HideBanner(kPanelBannerSlot);
  // The menu's banner would sit over the pedals and the arrows for the whole drive.
  ads.HideBanner(kMenuBannerSlot);
}

void PlayUI::StartRouteLevel() {
  const int level = GameManager::LevelToPlay;
  const int total = TotalRouteLevels();
  // Levels count from 1. With a total of 20, levels 0 and 21 are refused; with a total of 0 only
  // the lower bound is checked.
  if (level < 1 || (total > 0 && level > total)) {
    ToLoadingOnBadInput("route level " + std::to_string(level) + " is not in the catalogue (1.." +
                        std::to_string(total) + ")");
    return;
  }
  GameObject* points = FinalPoints.get();
  // The destination is found by the name in the game state. Only this one is switched on; its
  // siblings stay as the scene left them.
  GameObject* destination =
      points != nullptr ? points->FindChild(GameManager::FinalPoint) : nullptr;
  if (destination == nullptr) {
    ToLoadingOnBadInput("destination \"" + GameManager::FinalPoint + "\" is not in this scene");
    return;
  }
  destination->SetActive(true);

  auto* manager = On<VehiclesManager>(vehiclesManager);
  if (manager == nullptr) {
    ToLoadingOnBadInput("no vehicles manager in this scene");
    return;
  }
  if (!manager->SetUpVehicle()) {
    // The manager has logged what was missing and asked for "Loading".
    runOver_ = true;
    return;
  }
  std::vector<glm::vec3> keepTrafficClearOf;
  // The start marker and the truck are each added only if found. With neither, the list is empty
  // and traffic gets no clear zone.
  if (const GameObject* starts = manager->StartingPoint.get()) {
    if (const GameObject* start = starts->FindChild(GameManager::StartingPos)) {
      keepTrafficClearOf.push_back(start->WorldPosition());
    }
  }
  if (const GameObject* truck = manager->Vehicle.get()) {
    keepTrafficClearOf.push_back(truck->WorldPosition());
  }
  // The manager goes only now because its StartingPoint and Vehicle references were read just
  // above. Nothing below may use the pointer again.
  engine().Destroy(manager->gameObject());

  CallOn(engine(), vehicleControlHandler, "VehicleControlHandler", "SetupVehicleControl");

  // The child's name must match exactly, without padding: level 7 needs "LevelDirection (7)",
  // although its label reads "07". A missing set is logged but does not end the level.
  const std::string setName = "LevelDirection (" + std::to_string(level) + ")";
  GameObject* directions = LevelsDirections.get();
  if (GameObject* set = directions != nullptr ? directions->FindChild(setName) : nullptr) {
    set->SetActive(true);
  } else {
    LogError(kLog, "no road guidance \"" + setName + "\": the level plays without it");
  }
  SetText(LevelNoText, TwoDigits(level));

  if (StoredString(engine(), settings_keys::kTrafficIntensity, "LOW") != "OFF") {
    // Spawning comes before the root is switched on, so the vehicles already have their places and
    // their toggles are off when the traffic becomes active.
    SpawnTraffic(keepTrafficClearOf);
    Show(CountryTraffic, true);
  }
  SetDifficultyMode(StoredString(engine(), settings_keys::kDifficultyLevel, "Hard"));
  StoreInt(engine(), settings_keys::kLastPlayedLevel, level);
  Show(_autoAd, true);
  AutoAdStatus("Start");
  // Reached only when every check above has passed; the early returns leave it unset and runOver_
  // set.
  started_ = true;
}

void PlayUI::SpawnTraffic(const std::vector<glm::vec3>& keepClearOf) {
  GameObject* root = CountryTraffic.get();
  if (root == nullptr) {
    return;
  }
  const std::string intensity = StoredString(engine(), settings_keys::kTrafficIntensity, "LOW");
  const std::string side = StoredString(engine(), settings_keys::kTrafficDirection, "LEFT HAND");
  // Switched on round the parked truck, a vehicle placed on or beside it would shove it.
  std::vector<TrafficKeepClear> keepClear;
  for (const glm::vec3& centre : keepClearOf) {
    keepClear.push_back({centre, kTrafficClearRadius});
  }
  std::vector<CarPath*> paths;
  root->GetComponentsInChildren<CarPath>(paths, /*includeInactive=*/true);
  for (CarPath* path : paths) {
    // Only the paths switched on under the root take part, as the scene authored them
    // (the root itself is switched on after the spawn).
    bool switchedOn = true;
    // The walk goes from the path up to, but not including, the root, and one object switched off
    // on the way is enough to skip the path. Testing activeInHierarchy instead would also count
    // the root, which is still off, and reject every path.
    for (const GameObject* o = &path->gameObject(); o != nullptr && o != root; o = o->parent()) {
      switchedOn = switchedOn && o->activeSelf();
    }
    if (!switchedOn) {
      continue;
    }
    // An unknown intensity or side matches no case and leaves the scene's own value in place.
    // "OFF" does not get here, since the caller tests for it first.
    if (intensity == "LOW") {
      path->density = 0.02F;
    } else if (intensity == "MEDIUM") {
      path->density = 0.03F;
    } else if (intensity == "HIGH") {
      path->density = 0.05F;
    }
    if (side == "LEFT HAND") {
      path->drivingSide = DrivingSide::Left;
    } else if (side == "RIGHT HAND") {
      path->drivingSide = DrivingSide::Right;
    }
    // Density, side and clear zones are set before Spawn, which does the placing; set afterwards
    // they would come too late for these vehicles.
    path->keepClear = keepClear;
    for (GameObject* placed : path->Spawn()) {
      if (auto* toggle = placed->GetComponent<TrafficToggle>()) {
        // Each placed vehicle that has a toggle starts switched off, and it is marked as set up
        // only after that.
        toggle->OnOrOff(false);
        toggle->IsSetuped = true;
      }
    }
  }
}

void PlayUI::StartCheckpointLevel() {
  // The checkpoint modes bring their ground, truck and level handlers as resources; until a
  // mode registers them the level cannot be played.
  if (!engine().HasResource("TrainingEnv") || !engine().HasResource("TrainingVehicle")) {
    ToLoadingOnBadInput("the checkpoint modes' resources are not part of this game yet");
    return;
  }
  // Both resources were checked before the first one is created, so a missing truck does not leave
  // a half-built level behind.
  if (GameObject* env = engine().Instantiate("TrainingEnv")) {
    env->SetActive(true);
  }
  CheckpointLevelHandler* handler = ModeHandler();
  if (handler == nullptr) {
    ToLoadingOnBadInput("no level handler for mode \"" +
                        GameManager::Instance(engine()).CurrentMode + "\"");
    return;
  }
  // ModeHandler has just returned a handler, so the mode is one of the three known ones, and the
  // last case below can only be advanced training.
  const std::string& mode = GameManager::Instance(engine()).CurrentMode;
  const ObjectRef& own = mode == play::kTrainingMode  ? _trainingModePlayHandler
                         : mode == play::kParkingMode ? _parkingModePlayHandler
                                                      : _advtrainingModePlayHandler;
  Show(own, true);
  handler->SetupLevel();
  currentlevelTime = handler->GetCurrentLevelTime();
  // The countdown shows the level's time from the start, not what the scene was built with.
  SetText(SecondsText, TwoDigits(currentlevelTime % 60));
  // 125 seconds show as 02 and 05. Minutes wrap at 60, so a level of an hour or more would not
  // show its hours.
  SetText(MinText, TwoDigits((currentlevelTime / 60) % 60));

  if (GameObject* truck = engine().Instantiate("TrainingVehicle")) {
    for (const auto& c : truck->components()) {
      // The truck is handed to its set-up through the CheckpointTruck base class before it is
      // switched on.
      if (auto* modesTruck = dynamic_cast<CheckpointTruck*>(c.get())) {
        modesTruck->SetupVehicle(*this);
      }
    }
    truck->SetActive(true);
  }
  CallOn(engine(), vehicleControlHandler, "VehicleControlHandler", "SetupVehicleControl");

  struct Panel {
    const char* mode;
    ObjectRef* panel;
    ObjectRef* handler;
  };
  Panel panels[] = {
      {play::kTrainingMode, &trainingModeGuidePanel, &_trainingModePlayHandler},
      {play::kParkingMode, &parkingModeGuidePanel, &_parkingModePlayHandler},
      {play::kAdvTrainingMode, &advTrainingModeGuidePanel, &_advtrainingModePlayHandler},
  };
  // The current mode shows its guide panel. The other two modes lose both guide and handler
  // object, so only one mode's objects remain in the scene.
  for (const Panel& p : panels) {
    if (mode == p.mode) {
      Show(*p.panel, true);
      continue;
    }
    for (ObjectRef* other : {p.panel, p.handler}) {
      if (GameObject* o = other->get()) {
        engine().Destroy(*o);
      }
    }
  }
  // On the last level there is no next one to skip to, so the skip button is hidden.
  if (handler->CurrentLevel() == handler->NumberOfLevels()) {
    Show(WatchAdToSkipLevelOfTrainingModes, false);
  }
  Show(ModeInstructions, true);
  // The countdown is not running yet: the guide panel is still open, and StartPlayingLevel starts
  // the timer when it closes.
  started_ = true;
}

void PlayUI::StartPlayingLevel(const std::string& callFrom) {
  Show(PlayPanel, true);
  // callFrom names the control that was pressed, not the mode. An unknown name is logged and
  // closes no panel, but the driving controls appear and the countdown starts all the same.
  const ObjectRef* panel = callFrom == "starttraininglevel"      ? &trainingModeGuidePanel
                           : callFrom == "startparkinglevel"     ? &parkingModeGuidePanel
                           : callFrom == "startadvtraininglevel" ? &advTrainingModeGuidePanel
                                                                 : nullptr;
  if (panel != nullptr) {
    if (GameObject* o = panel->get()) {
      o->SetActive(false);
      engine().Destroy(*o);
    }
  } else {
    LogWarning(kLog, "StartPlayingLevel from unknown control \"" + callFrom + "\"");
  }
  StartSequence("Timer", Timer());
}

// ---------------------------------------------------------------------------------------------
// Pause

void PlayUI::OnPause() {
  // The pause button and the application's pause and focus events all end up here, so a request
  // outside driving is normal and is merely logged.
  if (!IsDriving()) {
    LogInfo(kLog, "pause ignored: not driving");
    return;
  }
  if (IsRouteLevel()) {
    AutoAdStatus("Stop");
  } else {
    // Stopping drops the sequence, but currentlevelTime keeps what is left. OnResume starts a new
    // Timer from there, so the second that was interrupted is waited for again in full.
    StopSequence("Timer");
  }
  paused_ = true;
  engine().SetTimeScale(kPausedTimeScale);
  Show(PlayPanel, false);
  Show(PausePanel, true);
  AdsServiceOf(engine()).ShowBanner(kPanelBannerSlot);
}

void PlayUI::OnResume() {
  // Needs a pause that is still in force. A run that ended in the meantime must not get its
  // countdown or its driving panel back.
  if (!paused_ || runOver_) {
    LogInfo(kLog, "resume ignored: not paused during a run");
    return;
  }
  paused_ = false;
  if (IsRouteLevel()) {
    AutoAdStatus("Start");
  } else {
    // Exactly one Timer may run at a time, since each takes one off currentlevelTime per second;
    // OnPause stopped the earlier one.
    StartSequence("Timer", Timer());
  }
  engine().SetTimeScale(1.0);
  Show(PausePanel, false);
  AdsServiceOf(engine()).HideBanner(kPanelBannerSlot);
  Show(PlayPanel, true);
  // The player may hold the phone differently now than when driving started.
  if (GameObject* o = vehicleControlHandler.get();
      o != nullptr && o->GetComponentByTypeName("VehicleControlHandler") != nullptr) {
    // The component was looked up first, so a scene without it stays quiet here instead of logging
    // an error at every resume.
    CallOn(engine(), vehicleControlHandler, "VehicleControlHandler", "CalibrateTilt");
  }
}

// Only leaving the application acts. Coming back does not resume by itself; the player finds the
// pause panel and has to press resume.
void PlayUI::OnApplicationPause(bool paused) {
  if (paused && IsDriving()) {
    OnPause();
  }
}

void PlayUI::OnApplicationFocus(bool focused) {
  if (!focused && IsDriving()) {
    OnPause();
  }
}

// ---------------------------------------------------------------------------------------------
// Ways out

void PlayUI::OnNext() {
  AdsServiceOf(engine()).HideBanner(kPanelBannerSlot);
  const std::string& mode = GameManager::Instance(engine()).CurrentMode;
  if (mode == play::kRouteMode) {
    // OnHome loads the same scene with this flag cleared, so the flag is all that tells the two
    // ways out apart.
    GameManager::FromNext = true;
    engine().LoadScene(play::kLoadingScene);
  } else if (const auto keys = KeysOf(mode)) {
    // A missing value counts as level 1, so the first press stores 2. The scene is loaded after
    // the write, so the new run can read it.
    StoreInt(engine(), keys->current, StoredInt(engine(), keys->current, 1) + 1);
    engine().LoadScene(play::kPlayScene);
  }
}

// Changes no progress itself. SkipLevelResultCo also leaves this way after raising the current
// level, and the same reload then leads to the next level.
void PlayUI::OnRestart() {
  AdsServiceOf(engine()).HideBanner(kPanelBannerSlot);
  engine().LoadScene(play::kPlayScene);
}

void PlayUI::OnHome() {
  GameManager::FromNext = false;
  AdsServiceOf(engine()).HideBanner(kPanelBannerSlot);
  engine().LoadScene(play::kLoadingScene);
}

void PlayUI::SetDifficultyMode(const std::string& mode) {
  const glm::vec4 red{1.0F, 0.0F, 0.0F, 1.0F};
  const glm::vec4 white{1.0F, 1.0F, 1.0F, 1.0F};
  // Only "Easy" counts as easy. Other text, including an unknown stored value, becomes "Hard" and
  // is written back that way, so the stored setting is normalised at each route start.
  const bool easy = mode == "Easy";
  if (auto* o = On<Outline>(EasyModeOutline)) {
    o->effectColor = easy ? red : white;
  }
  if (auto* o = On<Outline>(HardModeOutline)) {
    o->effectColor = easy ? white : red;
  }
  StoreString(engine(), settings_keys::kDifficultyLevel, easy ? "Easy" : "Hard");
}

void PlayUI::RateUs() {
  const GameConfig* config = engine().GetService<GameConfig>();
  // A missing configuration and an empty entry are treated alike: an error is logged and nothing
  // is opened.
  const std::string address = config != nullptr ? config->GetString("StoreAddress") : "";
  if (address.empty()) {
    LogError(kLog, "no store address configured: the rate button opens nothing");
    return;
  }
  if (PlayServices* s = services()) {
    s->OpenAddress(address);
  }
}

void PlayUI::LevelLikeOrDislikeFeedback(const std::string& LikeOrDislike) {
  if (PlayServices* s = services()) {
    // Uses the number saved by Start and refreshed by CompleteCo, in the same two-digit form as
    // the other level reports.
    s->ModeLevelLikeDislike(GameManager::Instance(engine()).CurrentMode,
                            TwoDigits(currentlevelnumber), LikeOrDislike);
  }
}

void PlayUI::SetAutoAdStatus(const std::string& countdownstatus, bool resettimeornot) {
  AutoAdStatus(countdownstatus);
  // The reset is a separate call after the status change, and it is skipped in scenes without an
  // auto ad.
  if (resettimeornot && _autoAd) {
    CallOn(engine(), _autoAd, "AutoAd", "ResetAdTimer");
  }
}

// Registered under the name "SetAutoAdStatus", because a call by name carries one argument and the
// two-argument form does not fit.
void PlayUI::SetAutoAdStatusOnly(const std::string& countdownstatus) {
  SetAutoAdStatus(countdownstatus, false);
}

void PlayUI::SetAutoAdStatusAndReset(const std::string& countdownstatus) {
  SetAutoAdStatus(countdownstatus, true);
}

// ---------------------------------------------------------------------------------------------
// Completion and failure

void PlayUI::OnLevelComplete() {
  // Reaching the goal after a failure, or reaching it twice, ends here, so progress is stored at
  // most once per run.
  if (runOver_) {
    LogInfo(kLog, "completion ignored: the run is already over");
    return;
  }
  // The run is closed before the sequence starts. CompleteCo waits two seconds first, and a
  // terrain contact in that time must not turn the win into a failure.
  SetLevelDone();
  if (IsRouteLevel()) {
    AutoAdStatus("Stop");
  } else {
    StopSequence("Timer");
  }
  Show(PlayPanel, false);
  StartSequence("CompleteCo", CompleteCo());
}

Task PlayUI::CompleteCo() {
  PlaySound(AchievementSfx);
  co_await WaitRealSeconds(2.0);

  const std::string mode = GameManager::Instance(engine()).CurrentMode;
  if (mode == play::kRouteMode) {
    const int level = GameManager::LevelToPlay;
    const int total = TotalRouteLevels();
    currentlevelnumber = level;
    // The last level has no next one, so the button goes and the stored progress stays as it is.
    if (level >= total) {
      Show(NextLevelButton, false);
    } else if (StoredInt(engine(), settings_keys::kLevelCompleted, 1) == level) {
      // Progress moves only when the furthest level was played: with 5 stored, finishing level 5
      // stores 6, while replaying level 3 leaves 5.
      StoreInt(engine(), settings_keys::kLevelCompleted, level + 1);
    }
  } else if (const auto keys = KeysOf(mode)) {
    const CheckpointLevelHandler* handler = ModeHandler();
    const int n = handler != nullptr ? handler->CurrentLevel() : 0;
    currentlevelnumber = n;
    // A missing handler is treated like the last level: the next button is hidden and nothing is
    // stored.
    if (handler == nullptr || n >= handler->NumberOfLevels()) {
      Show(NextLevelButton, false);
    } else if (StoredInt(engine(), keys->completed, 1) == n) {
      StoreInt(engine(), keys->completed, n + 1);
    }
  }

  if (PlayServices* s = services()) {
    s->MostCompleteLevel(mode, TwoDigits(currentlevelnumber));
  }
  AdsServiceOf(engine()).ShowInterstitial(true);
  // The panel waits for the ads service to report that the game may move on; until MoveOnAfterAd
  // is true, neither the banner nor the panel appears.
  co_await WaitUntil([this] { return AdsServiceOf(engine()).MoveOnAfterAd(); });
  co_await WaitRealSeconds(1.0);
  AdsServiceOf(engine()).ShowBanner(kPanelBannerSlot);
  Show(LevelCompletePanel, true);
}

// Returns true only for the call that ended the run, so callers such as OnFall can tie one-time
// effects to it.
bool PlayUI::OnLevelFailed(FailureCause cause) {
  if (runOver_) {
    return false;
  }
  // Terrain contact and a checkpoint stop share the static IsGameOverCalled flag, and the first of
  // them to get through sets it. The countdown neither reads nor sets it and relies on runOver_
  // alone.
  const bool guarded = cause != FailureCause::CountdownEnded;
  if (guarded) {
    if (GameManager::IsGameOverCalled) {
      return false;
    }
    GameManager::IsGameOverCalled = true;
  }
  SetLevelDone();
  if (!IsRouteLevel()) {
    // A failure at the final bay must not be followed by a second one when the countdown
    // later runs out.
    StopSequence("Timer");
  }
  if (cause == FailureCause::CountdownEnded) {
    // The ticking belongs to the last seconds of the countdown, so it is cut off when the time has
    // run out.
    if (AudioSource* tick = On<AudioSource>(TicTocSfx)) {
      tick->Stop();
    }
  }
  if (CarController* car = ActiveVehicle(engine())) {
    car->KillEngine();
  }
  Show(PlayPanel, false);
  if (IsRouteLevel()) {
    AutoAdStatus("Stop");
  }
  PlaySound(GameOverSfx);
  PlayServices* s = services();
  // The skip offer needs both a rewarded ad at hand and a popup in the scene. While it is open no
  // failure sequence runs; that begins once StartGameOver is called, for example by
  // OnSkipAdClosedWithoutReward.
  if (s != nullptr && !s->IsRewardedInterstitialAdNull() && SkipChallegnePopUp) {
    Show(SkipChallegnePopUp, true);
    return true;
  }
  StartGameOver(kGameOverWait);
  return true;
}

bool PlayUI::OnCheckpointLevelFailed() {
  return OnLevelFailed(FailureCause::CheckpointStopped);
}

void PlayUI::ShowModeInstruction(const std::string& text) {
  SetText(ModeInstructionsText, text);
}

void PlayUI::StartGameOver(float wait) {
  // Several routes lead here: a failure, a declined skip offer, a missing ad and a call by name.
  // The flag lets just one sequence, and so one ad and one panel, through.
  if (gameOverStarted_) {
    LogInfo(kLog, "failure sequence already running");
    return;
  }
  gameOverStarted_ = true;
  // Needed because a call by name can arrive without OnLevelFailed having closed the run.
  SetLevelDone();
  StartSequence("OnGameOverCo", OnGameOverCo(wait));
}

Task PlayUI::OnGameOverCo(float wait) {
  const std::string mode = GameManager::Instance(engine()).CurrentMode;
  if (mode != play::kRouteMode) {
    StopSequence("Timer");
  }
  if (PlayServices* s = services()) {
    // The failure is reported before the wait, so it still counts if the player leaves before the
    // panel appears.
    s->MostFailedLevel(mode, TwoDigits(LevelNumber()));
  }
  co_await WaitRealSeconds(wait);
  AdsServiceOf(engine()).ShowInterstitial(true);
  co_await WaitUntil([this] { return AdsServiceOf(engine()).MoveOnAfterAd(); });
  AdsServiceOf(engine()).ShowBanner(kPanelBannerSlot);
  Show(GameOverPanel, true);
}

// Waits first and subtracts afterwards, so a level of 60 lasts 60 full ticks. A level time of 0
// skips the loop and fails at once.
Task PlayUI::Timer() {
  while (currentlevelTime > 0) {
    co_await WaitSeconds(1.0);
    currentlevelTime -= 1;
    SetText(SecondsText, TwoDigits(currentlevelTime % 60));
    SetText(MinText, TwoDigits((currentlevelTime / 60) % 60));
    // An equality test plays the sound once, as the countdown passes this value. A level that
    // starts at or below it gets no ticking.
    if (currentlevelTime == kTicTocSeconds) {
      PlaySound(TicTocSfx);
    }
  }
  OnLevelFailed(FailureCause::CountdownEnded);
}

// ---------------------------------------------------------------------------------------------
// Skipping a level

void PlayUI::WatchAdToSkipThisLevel() {
  PlayServices* s = services();
  if (s == nullptr) {
    // Without the services the request takes the same path as an ad that could not be shown, so
    // the player still sees the message.
    StartSequence("SkipLevelResultCo", SkipLevelResultCo(false));
    return;
  }
  // The checkpoint modes' skip button is pressed while driving; the flow waits for the ad.
  // The countdown waits while the player watches the ad it offers (a phone pauses the game
  // behind a full-screen ad): a run must not run out of time in front of it.
  if (!IsRouteLevel() && IsDriving()) {
    // skipAdOpen_ records that the countdown was stopped for the ad, and it is what later allows
    // ResumeAfterSkipAd to start it again.
    StopSequence("Timer");
    skipAdOpen_ = true;
  }
  Engine* e = &engine();
  const std::uint64_t controllerId = id();
  // The callback may come after the scene is gone, so it holds the engine and an id, not this
  // object, and looks the controller up again. It only restarts the countdown; the skip itself is
  // the work of SkipLevelResultCo.
  s->ShowRewardedVideoFor(play::kSkipLevelReward, [e, controllerId] {
    if (auto* c = dynamic_cast<PlayUI*>(e->ComponentById(controllerId))) {
      c->ResumeAfterSkipAd();
    }
  });
}

void PlayUI::ResumeAfterSkipAd() {
  // Makes the call harmless when repeated: both the ad's callback and SkipLevelResultCo may ask,
  // and a second Timer would count twice as fast.
  if (!skipAdOpen_) {
    return;
  }
  skipAdOpen_ = false;
  if (IsDriving()) {
    StartSequence("Timer", Timer());
  }
}

void PlayUI::OnSkipAdClosedWithoutReward() {
  LogInfo(kLog, "skip ad closed without the reward: the failure panel follows");
  StartGameOver(kGameOverAfterSkipWait);
}

// There are three outcomes: no reward during a healthy run shows a message and driving goes on; no
// reward after a failed run leads to the failure panel; a reward stores progress and leaves the
// level.
Task PlayUI::SkipLevelResultCo(bool result) {
  if (!result && !runOver_) {
    // The checkpoint modes' skip button is pressed while the run is healthy: no ad only
    // costs the player the error message, the drive goes on.
    ResumeAfterSkipAd();
    PlaySound(ErrorSfx);
    SetText(AdStatus, "- AD NOT AVAILABLE\nTRY NEXT TIME");
    Show(AdForSkipLevelPanel, true);
    co_await WaitSeconds(2.0);
    Show(AdForSkipLevelPanel, false);
    co_return;
  }
  SetLevelDone();
  // Cleared so that an ad callback arriving later cannot restart the countdown of a finished run.
  skipAdOpen_ = false;
  if (!IsRouteLevel()) {
    StopSequence("Timer");
  }
  if (!result) {
    Show(PlayPanel, false);
    PlaySound(ErrorSfx);
    SetText(AdStatus, "- AD NOT AVAILABLE\nTRY NEXT TIME");
    Show(AdForSkipLevelPanel, true);
    co_await WaitSeconds(2.0);
    Show(AdForSkipLevelPanel, false);
    // Started after the message is hidden, so the two panels do not overlap. StartGameOver ignores
    // the request if the sequence is already running.
    StartGameOver(kGameOverAfterSkipWait);
    co_return;
  }
  gameOverStarted_ = true;  // a skipped run never shows the failure panel
  PlaySound(AchievementSfx);
  SetText(AdStatus, "- THIS LEVEL IS SKIPPED\n- LOADING NEXT LEVEL. PLEASE WAIT!");
  Show(AdForSkipLevelPanel, true);
  co_await WaitSeconds(3.0);
  Show(AdForSkipLevelPanel, false);

  enum class WayOut { Menu, Restart, Home };
  // Home stays in force when there is no further level: skipping the last level stores nothing and
  // leads out of the scene.
  WayOut way = WayOut::Home;
  const std::string mode = GameManager::Instance(engine()).CurrentMode;
  if (mode == play::kRouteMode) {
    const int level = GameManager::LevelToPlay;
    // Same rule as in CompleteCo: on level 5 with 5 stored, 6 is written, while a lower level
    // leaves the stored value alone.
    if (level < TotalRouteLevels()) {
      if (StoredInt(engine(), settings_keys::kLevelCompleted, 1) == level) {
        StoreInt(engine(), settings_keys::kLevelCompleted, level + 1);
      }
      AdsServiceOf(engine()).HideBanner(kPanelBannerSlot);
      GameManager::FromNext = true;
      way = WayOut::Menu;
    }
  } else if (const auto keys = KeysOf(mode)) {
    const CheckpointLevelHandler* handler = ModeHandler();
    const int n = handler != nullptr ? handler->CurrentLevel() : 0;
    if (handler != nullptr && n < handler->NumberOfLevels()) {
      if (StoredInt(engine(), keys->completed, 1) == n) {
        StoreInt(engine(), keys->completed, n + 1);
      }
      // The current level moves on even when the furthest level does not, so skipping an old level
      // also leads to the one after it.
      StoreInt(engine(), keys->current, StoredInt(engine(), keys->current, 1) + 1);
      way = WayOut::Restart;
    }
  } else {
    co_return;
  }
  Show(LoadingNextLevelPanel, true);
  // The way out was chosen and progress stored before this wait, so closing the game during it
  // does not undo the skip.
  co_await WaitRealSeconds(3.0);
  switch (way) {
    case WayOut::Menu:
      engine().LoadScene(play::kLoadingScene);
      break;
    case WayOut::Restart:
      OnRestart();
      break;
    case WayOut::Home:
      OnHome();
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Driver controls

void PlayUI::onHandBrakeDown() {
  AudioSource* source = On<AudioSource>(VehicleBrakeAudioSource);
  if (source != nullptr && source->isPlaying()) {
    source->Stop();
  }
  CarController* car = ActiveVehicle(engine());
  // At a speed of 3 or less the handbrake makes no sound, but the drag below is applied all the
  // same.
  if (source != nullptr && car != nullptr && car->speed() > 3.0F) {
    source->volume = 0.15F;
    source->clip = BrakeClip;
    source->Play();
  }
  StartSequence("ApplyBreakCo", ApplyBreakCo());
}

Task PlayUI::ApplyBreakCo() {
  float a = 0.05F;
  // The test comes before the addition, so there are two steps, 0.55 and then 1.05, and the drag
  // ends slightly above 1.
  while (a < 1.0F) {
    a += 0.5F;
    // The vehicle is fetched again at each step, as it may have changed or gone during the wait.
    if (CarController* car = ActiveVehicle(engine())) {
      if (Rigidbody* body = car->rigidbody()) {
        body->SetDrag(a);
      }
    }
    co_await WaitSeconds(0.0001);
  }
}

void PlayUI::onHandBrakeUp() {
  if (AudioSource* source = On<AudioSource>(VehicleBrakeAudioSource)) {
    if (source->isPlaying()) {
      source->Stop();
    }
    source->volume = 1.0F;
    source->clip = PressureBrakeClip;
    source->Play();
  }
  // The ramp must stop before the drag is reset. On a short tap released at 0.55, a ramp still
  // running would set 1.05 afterwards and leave the truck braked.
  StopSequence("ApplyBreakCo");
  if (CarController* car = ActiveVehicle(engine())) {
    if (Rigidbody* body = car->rigidbody()) {
      body->SetDrag(0.05F);
    }
  }
}

void PlayUI::OnBrakeDownColor() {
  if (BrakeMaterial) {
    BrakeMaterial->color = BrakeDownColor;
  }
}

void PlayUI::OnBrakeUpColor() {
  if (BrakeMaterial) {
    BrakeMaterial->color = BrakeUpColor;
  }
}

void PlayUI::OnCameraViewChanged() {
  VehicleRegistry* registry = engine().GetService<VehicleRegistry>();
  FollowCamera* camera = registry != nullptr ? registry->activePlayerCamera() : nullptr;
  if (camera == nullptr) {
    return;
  }
  // The handler receives 90 for the top-down view and 0 for every other camera mode.
  const float angle = camera->mode() == CameraMode::TopDown ? 90.0F : 0.0F;
  // Route levels have no checkpoint handler to inform, so the view change ends here for them.
  if (IsRouteLevel()) {
    return;
  }
  if (CheckpointLevelHandler* handler = ModeHandler()) {
    handler->OnCameraChange(angle);
  }
}

// ---------------------------------------------------------------------------------------------

void RegisterPlayUIOperations(OperationRegistry& registry) {
  // The type and operation names are the keys that callers use. After renaming a method, keep its
  // text here or change every caller that uses the name.
  const std::string type = "PlayUI";
  registry.Register(type, "StartPlayingLevel", &PlayUI::StartPlayingLevel);
  registry.Register(type, "OnPause", &PlayUI::OnPause);
  registry.Register(type, "OnResume", &PlayUI::OnResume);
  registry.Register(type, "OnNext", &PlayUI::OnNext);
  registry.Register(type, "OnRestart", &PlayUI::OnRestart);
  registry.Register(type, "OnHome", &PlayUI::OnHome);
  registry.Register(type, "SetDifficultyMode", &PlayUI::SetDifficultyMode);
  registry.Register(type, "RateUs", &PlayUI::RateUs);
  registry.Register(type, "LevelLikeOrDislikeFeedback", &PlayUI::LevelLikeOrDislikeFeedback);
  registry.Register(type, "SetAutoAdStatus", &PlayUI::SetAutoAdStatusOnly);
  registry.Register(type, "SetAutoAdStatusAndReset", &PlayUI::SetAutoAdStatusAndReset);
  registry.Register(type, "OnLevelComplete", &PlayUI::OnLevelComplete);
  registry.Register(type, "WatchAdToSkipThisLevel", &PlayUI::WatchAdToSkipThisLevel);
  registry.Register(type, "onHandBrakeDown", &PlayUI::onHandBrakeDown);
  registry.Register(type, "onHandBrakeUp", &PlayUI::onHandBrakeUp);
  registry.Register(type, "OnBrakeDownColor", &PlayUI::OnBrakeDownColor);
  registry.Register(type, "OnBrakeUpColor", &PlayUI::OnBrakeUpColor);
  registry.Register(type, "OnCameraViewChanged", &PlayUI::OnCameraViewChanged);
  registry.Register(type, "StartGameOver", &PlayUI::StartGameOver);
  // Methods that return a Task are registered as sequences, unlike the plain calls above, because
  // they run on over several frames.
  registry.RegisterSequence(type, "SkipLevelResultCo", &PlayUI::SkipLevelResultCo);
  registry.RegisterSequence(type, "CompleteCo", &PlayUI::CompleteCo);
  registry.RegisterSequence(type, "Timer", &PlayUI::Timer);
  registry.RegisterSequence(type, "ApplyBreakCo", &PlayUI::ApplyBreakCo);
}

}  // namespace bv
