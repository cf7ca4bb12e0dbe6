/*
 * Runs the player's truck through a checkpoint level, from its placement to the pass or fail.
 * SetupVehicle must come first: it stores the ids of the car, body, camera and level controller,
 * which the trigger callbacks later turn back into components. The current mode's name and its
 * stored level number decide the trailers, the camera distance and which progress object counts a
 * checkpoint. Trigger contacts then carry the run: entering counts checkpoints or hitches a
 * trailer, staying in the final checkpoint leads to FinishOrFail, and leaving resets the parking
 * marks. Once finished_ is set, the final checkpoint is no longer judged.
 */
#include "modes/player_in_modes.h"

#include "core/game_manager.h"
#include "core/settings_keys.h"
#include "modes/approach_play_handler.h"
#include "modes/mode_keys.h"
#include "modes/mode_level_progress.h"
#include "modes/parking_judgement.h"
#include "modes/training_mode_play_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/settings/settings_store.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_registry.h"

namespace bv {
namespace {

constexpr std::string_view kLog = "modes";

/// Camera pitch (degrees) and vertical offset (metres) of the checkpoint modes.
constexpr float kCameraPitch = 1.0F;
constexpr float kCameraVerticalOffset = 3.0F;

// Components are kept as ids and looked up at each use, so no pointer is held across frames. Id 0
// means that setup found none; a component of another type also gives null, so callers must test
// the result.
template <typename T>
T* ById(const Engine& engine, std::uint64_t id) {
  return id != 0 ? dynamic_cast<T*>(engine.ComponentById(id)) : nullptr;
}

std::string Setting(const Engine& engine, std::string_view key) {
  const auto* store = engine.GetService<SettingsStore>();
  return store != nullptr ? store->GetString(key) : std::string();
}

// Reads as level 1 when there is no store or the key was never written, so the trailer choice has
// a level number to work with.
int StoredLevel(const Engine& engine, const char* key) {
  const auto* store = engine.GetService<SettingsStore>();
  return store != nullptr ? store->GetInt(key, 1) : 1;
}

void Show(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.get()) {
    o->SetActive(shown);
  }
}

// Removing a trailer destroys it; switched off first, so that it never wakes on the truck
// that is activated in the same frame.
void Remove(Engine& engine, const ObjectRef& object) {
  if (GameObject* o = object.get()) {
    o->SetActive(false);
    engine.Destroy(*o);
  }
}

// Not showing is final here: the object is destroyed and cannot come back during the level.
// Something needed later, such as a trailer waiting at a pickup, has to be hidden with
// Show(object, false) instead.
void ShowOrRemove(Engine& engine, const ObjectRef& object, bool show) {
  if (show) {
    Show(object, true);
  } else {
    Remove(engine, object);
  }
}

// A checkpoint counts once: its trigger colliders are switched off as it counts.
void SwitchOffTrigger(GameObject& trigger) {
  for (Collider* c : trigger.GetComponents<Collider>()) {
    c->SetEnabled(false);
  }
}

// Looks up the mode's own progress type and hands it back as the common base, so the callers need
// not know which mode is running.
template <typename T>
ModeLevelProgress* ProgressIn(const GameObject& trigger) {
  return trigger.GetComponentInParent<T>();
}

bool Among(int value, std::initializer_list<int> values) {
  for (int v : values) {
    if (v == value) {
      return true;
    }
  }
  return false;
}

}  // namespace

FollowCamera* PlayerInModes::vehicleCamera() const {
  return ById<FollowCamera>(engine(), cameraId_);
}

CarController* PlayerInModes::carController() const {
  return ById<CarController>(engine(), carId_);
}

Rigidbody* PlayerInModes::_rigidbody() const {
  return ById<Rigidbody>(engine(), bodyId_);
}

// Null when the component given at setup does not implement CheckpointLevelController.
// SetupVehicle only logs that case, so each caller tests for it.
CheckpointLevelController* PlayerInModes::controller() const {
  return dynamic_cast<CheckpointLevelController*>(engine().ComponentById(playuiComponentId_));
}

// The order matters. The controller and camera ids are stored first because UseLevelBrakeLights
// and CameraConfig look them up, and the trailers are fitted before the brake lamps are collected.
void PlayerInModes::SetupVehicle(Component& levelController) {
  playui = levelController.gameObject();
  playuiComponentId_ = levelController.id();
  if (dynamic_cast<CheckpointLevelController*>(&levelController) == nullptr) {
    LogError(kLog, "the truck's level controller cannot end a checkpoint level");
  }

  auto* car = gameObject().GetComponent<CarController>();
  carId_ = car != nullptr ? car->id() : 0;
  // Prefers the body that the car controller itself drives; the truck's own Rigidbody is only the
  // fallback. FinishOrFail later freezes whichever was chosen.
  Rigidbody* body = car != nullptr && car->rigidbody() != nullptr
                        ? car->rigidbody()
                        : gameObject().GetComponent<Rigidbody>();
  bodyId_ = body != nullptr ? body->id() : 0;
  auto* registry = engine().GetService<VehicleRegistry>();
  if (car == nullptr || registry == nullptr) {
    LogError(kLog, "truck '" + gameObject().name() + "' has no car controller to register");
  } else {
    registry->RegisterPlayerVehicle(*car, /*controllable=*/true, /*engineRunning=*/false);
  }

  FollowCamera* camera = engine().FindFirstActive<FollowCamera>();
  cameraId_ = camera != nullptr ? camera->id() : 0;
  if (camera != nullptr) {
    camera->SetTarget(&gameObject());
    camera->SetMode(CameraMode::ThirdPerson);
    camera->SetPitchAngle(kCameraPitch);
    // These are the values for a truck without a trailer, unless changed beforehand. FitTrailers
    // may replace them further down through CameraConfig.
    camera->SetDistance(VehicleCameraDistance);
    camera->SetHeight(VehicleCameraHeight);
    camera->SetVerticalOffset(kCameraVerticalOffset);
    // The truck knows where its cab and front wheel are for the camera's other views.
    if (const GameObject* seat = gameObject().FindChild("DriverView")) {
      camera->driverSeat = seat->local().position;
    }
    if (const GameObject* wheel = gameObject().FindChild("WheelView")) {
      camera->wheelViewPoint = wheel->local().position;
    }
  } else {
    LogError(kLog, "no follow camera in the scene for truck '" + gameObject().name() + "'");
  }

  // Outside the modes that have keys the truck is neither moved nor are its trailers touched;
  // cosmetics and brake lights are still applied.
  if (modes::KeysOfMode(GameManager::Instance(engine()).CurrentMode)) {
    ModePlayHandler* handler = PlayHandler();
    GameObject* root = handler != nullptr ? handler->GetCurrentLevelReference() : nullptr;
    GameObject* start = root != nullptr ? root->FindChild("VehiclePosition") : nullptr;
    if (start != nullptr) {
      gameObject().SetWorldPosition(start->WorldPosition());
      gameObject().SetWorldRotation(start->local().rotation);
    } else {
      LogError(kLog, "the current level has no \"VehiclePosition\": the truck starts where it is");
    }
    FitTrailers();
  }
  ShowCosmetics();
  UseLevelBrakeLights();
  // Comes last, so that the camera snaps to the final start pose and to the distance that suits
  // the fitted trailer.
  if (camera != nullptr) {
    camera->Snap();
  }
}

void PlayerInModes::UseLevelBrakeLights() {
  // The brake pedal colours the level's one shared brake-light material; the lamps of the
  // truck and of its trailers light with it.
  CheckpointLevelController* c = controller();
  const std::shared_ptr<Material> material = c != nullptr ? c->BrakeLightMaterial() : nullptr;
  if (!material) {
    return;
  }
  std::vector<MeshRenderer*> renderers;
  // Inactive children are included because a training trailer is still hidden at this point on
  // levels 3, 4, 5 and 7. Without them its lamps would miss the shared material when it appears at
  // the pickup.
  gameObject().GetComponentsInChildren<MeshRenderer>(renderers, /*includeInactive=*/true);
  for (MeshRenderer* r : renderers) {
    if (r->gameObject().name() == kBrakeLamps) {
      r->material = material;
    }
  }
}

// Keeps the trailers the level needs and destroys those it rules out. On training level 3, for
// example, SemiTrailer1 stays hidden until the pickup while SemiTrailer2 and DoubleSemiTrailer are
// removed. The training levels listed here must agree with those in OnTriggerEnter, which shows
// the hidden trailer.
void PlayerInModes::FitTrailers() {
  Engine& e = engine();
  const std::string& mode = GameManager::Instance(e).CurrentMode;
  if (mode == modes::kTrainingMode) {
    const int level = StoredLevel(e, modes::kTrainingKeys.current);
    if (Among(level, {1, 2, 6})) {
      Remove(e, SemiTrailer1);
      Remove(e, SemiTrailer2);
    } else if (Among(level, {3, 4})) {
      Show(SemiTrailer1, false);  // hitched at the pickup
      Remove(e, SemiTrailer2);
    } else if (Among(level, {5, 7})) {
      Remove(e, SemiTrailer1);
      Show(SemiTrailer2, false);  // hitched at the pickup
    }
    Remove(e, DoubleSemiTrailer);
  } else if (mode == modes::kParkingMode) {
    // Levels 2 and 5 pull the single trailer with the camera at 32 m, levels 3 and 6 the double
    // one at 45 m. Any other level, such as 1 or 4, drives without either and keeps the shorter
    // camera distance.
    const int level = StoredLevel(e, modes::kParkingKeys.current);
    if (Among(level, {2, 5})) {
      Show(SemiTrailer1, true);
      Remove(e, DoubleSemiTrailer);
      CameraConfig(kTrailerCameraDistance, kTrailerCameraHeight);
    } else if (Among(level, {3, 6})) {
      Remove(e, SemiTrailer1);
      Show(DoubleSemiTrailer, true);
      CameraConfig(kDoubleTrailerCameraDistance, kTrailerCameraHeight);
    } else {
      Remove(e, SemiTrailer1);
      Remove(e, DoubleSemiTrailer);
    }
  } else if (mode == modes::kAdvTrainingMode) {
    const int level = StoredLevel(e, modes::kAdvTrainingKeys.current);
    // Level 7 still has the trailer and the far camera; level 8 loses all three trailers and keeps
    // the camera as SetupVehicle left it.
    const bool withTrailer = level >= 1 && level <= 7;
    ShowOrRemove(e, SemiTrailer1, withTrailer);
    Remove(e, SemiTrailer2);
    Remove(e, DoubleSemiTrailer);
    if (withTrailer) {
      CameraConfig(kTrailerCameraDistance, kTrailerCameraHeight);
    }
  }
}

void PlayerInModes::ShowCosmetics() {
  Engine& e = engine();
  if (Setting(e, settings_keys::kTimeOfDay) == "MidNight") {
    Show(HeadLight, true);
  }
  ShowOrRemove(e, MyEagle, Setting(e, "IsEagleUnlocked") == "Yes");
  ShowOrRemove(e, VehicleDriver, Setting(e, "IsDriverUnlocked") == "Yes");
  ShowOrRemove(e, Flag, Setting(e, "FlagSelected") == "Yes");
}

// Storing the values matters as much as applying them: the camera adjustment's reset goes back to
// these fields, so setting only the camera would lose the trailer distance on a reset.
void PlayerInModes::CameraConfig(float distance, float height) {
  VehicleCameraDistance = distance;
  VehicleCameraHeight = height;
  if (FollowCamera* camera = vehicleCamera()) {
    camera->SetDistance(distance);
    camera->SetHeight(height);
  }
}

ModePlayHandler* PlayerInModes::PlayHandler() const {
  const std::string& mode = GameManager::Instance(engine()).CurrentMode;
  if (mode == modes::kTrainingMode) {
    return engine().FindFirstActive<TrainingModePlayHandler>();
  }
  if (mode == modes::kAdvTrainingMode) {
    return engine().FindFirstActive<AdvTrainingModePlayHandler>();
  }
  if (mode == modes::kParkingMode) {
    return engine().FindFirstActive<ParkingModePlayHandler>();
  }
  return nullptr;
}

// Searches upwards from the trigger, so a checkpoint has to sit below its level's progress
// component. Null in any other mode or when no such parent exists; the checkpoint is then not
// counted.
ModeLevelProgress* PlayerInModes::ProgressAbove(const GameObject& trigger) const {
  const std::string& mode = GameManager::Instance(engine()).CurrentMode;
  if (mode == modes::kTrainingMode) {
    return ProgressIn<TrainingModeLevelProgress>(trigger);
  }
  if (mode == modes::kAdvTrainingMode) {
    return ProgressIn<AdvTrainingModeLevelProgress>(trigger);
  }
  if (mode == modes::kParkingMode) {
    return ProgressIn<ParkingModeLevelProgress>(trigger);
  }
  return nullptr;
}

void PlayerInModes::OnTriggerEnter(GameObject& other) {
  if (other.CompareTag(modes::kCheckpointTag)) {
    SwitchOffTrigger(other);
    if (ModeLevelProgress* progress = ProgressAbove(other)) {
      progress->OnCheckpointPicked();
    }
    return;
  }
  if (!other.CompareTag(modes::kTrailerPickupTag)) {
    return;
  }
  SwitchOffTrigger(other);
  // The pickup is not below the progress component as a checkpoint is, so the search starts at its
  // parent and goes down through the children.
  GameObject* parent = other.parent();
  auto* progress =
      parent != nullptr ? parent->GetComponentInChildren<TrainingModeLevelProgress>() : nullptr;
  if (progress != nullptr) {
    progress->IsTrailerAttached = true;
    const int level = StoredLevel(engine(), modes::kTrainingKeys.current);
    // On level 4 this picks SemiTrailer1, on level 7 SemiTrailer2, the ones FitTrailers kept
    // hidden. On other levels there is nothing to show and the camera stays as it is.
    const ObjectRef* trailer = Among(level, {3, 4})   ? &SemiTrailer1
                               : Among(level, {5, 7}) ? &SemiTrailer2
                                                      : nullptr;
    if (trailer != nullptr) {
      Show(*trailer, true);
      CameraConfig(kTrailerCameraDistance, kTrailerCameraHeight);
    }
    if (auto* sound = other.GetComponentInParent<AudioSource>()) {
      sound->Play();
    }
  }
  // The pickup goes whether or not a progress object was found.
  engine().Destroy(other);
}

void PlayerInModes::OnTriggerStay(GameObject& other) {
  // This callback repeats while the truck stands in the trigger, so finished_ keeps a settled
  // level from being judged again.
  if (finished_ || !other.CompareTag(modes::kFinalCheckpointTag)) {
    return;
  }
  CarController* car = carController();
  if (car == nullptr || car->speed() >= parking::kJudgeSpeed) {
    return;
  }
  // The run can also end outside this class; a truck that rolls to a stop afterwards must not
  // change that result.
  if (CheckpointLevelController* c = controller(); c != nullptr && c->IsRunOver()) {
    return;
  }
  const std::string& mode = GameManager::Instance(engine()).CurrentMode;
  if (mode == modes::kTrainingMode) {
    // Training asks only for a slow enough stop, so the first one decides. The trigger goes off
    // before counting to keep the next contact from counting it twice.
    SwitchOffTrigger(other);
    ModeLevelProgress* progress = ProgressAbove(other);
    if (progress == nullptr) {
      return;
    }
    progress->OnCheckpointPicked();
    FinishOrFail(*progress);
  } else if (mode == modes::kAdvTrainingMode || mode == modes::kParkingMode) {
    JudgeParking(other);
  }
}

// Runs on each slow contact and leaves the trigger on until position, angle and speed are all
// good, so the player can correct the parking and be judged again.
void PlayerInModes::JudgeParking(GameObject& trigger) {
  ModeLevelProgress* progress = ProgressAbove(trigger);
  if (progress == nullptr) {
    return;
  }
  // Only world X is compared. Along Z nothing but the trigger's own extent limits the stop, so a
  // bay has to run along Z for this to measure the sideways error.
  const bool positionGood =
      parking::IsPositionGood(gameObject().WorldPosition().x, trigger.WorldPosition().x);
  const bool angleGood = parking::IsAngleGood(parking::YawDegrees(gameObject().WorldRotation()),
                                              parking::YawDegrees(trigger.WorldRotation()));
  if (auto* handler = dynamic_cast<ApproachPlayHandler*>(PlayHandler())) {
    // Marks change only when their state does.
    const auto mark = [](const ObjectRef& yes, const ObjectRef& no, bool good) {
      const ObjectRef& shown = good ? yes : no;
      const ObjectRef& hidden = good ? no : yes;
      // If the right mark is already active, neither object is touched. When it flips, the
      // opposite mark is hidden in the same step, so the two do not show together.
      if (GameObject* o = shown.get(); o != nullptr && !o->activeSelf()) {
        o->SetActive(true);
        Show(hidden, false);
      }
    };
    mark(handler->vehiclePositionCheckboxYes, handler->vehiclePositionCheckboxNo, positionGood);
    mark(handler->vehicleAngleCheckboxYes, handler->vehicleAngleCheckboxNo, angleGood);
  }
  CarController* car = carController();
  // Finishing has its own speed limit besides the one in OnTriggerStay. A well-placed truck that
  // still rolls at kFinishSpeed or faster gets its marks but does not finish yet.
  if (positionGood && angleGood && car != nullptr && car->speed() < parking::kFinishSpeed) {
    SwitchOffTrigger(trigger);
    progress->OnCheckpointPicked();
    FinishOrFail(*progress);
  }
}

// Call it after OnCheckpointPicked, since the outcome is read from the progress. Reaching the
// final checkpoint with the level not completed counts as a failure.
void PlayerInModes::FinishOrFail(ModeLevelProgress& progress) {
  CarController* car = carController();
  Rigidbody* body = _rigidbody();
  CheckpointLevelController* c = controller();
  if (progress.IsLevelCompleted()) {
    finished_ = true;
    if (car != nullptr) {
      car->StopEngine();
    }
    if (body != nullptr) {
      // A kinematic body is no longer moved by forces, so the truck stays where it stopped.
      // ReversingAids also reads this state as the end of the run and hides its lines and angle
      // display.
      body->SetKinematic(true);
    }
    if (FollowCamera* camera = vehicleCamera()) {
      camera->SetMode(CameraMode::WheelView);
    }
    Show(LevelCompleteParticles, true);
    if (c != nullptr) {
      c->OnLevelComplete();
    }
    return;
  }
  // The flag is static, so a failure already raised elsewhere stops a second one here.
  if (GameManager::IsGameOverCalled) {
    return;
  }
  // The controller's failure steps set the guard, stop the engine, hide the driving
  // interface, play the failure sound and offer the skip or show the failure panel.
  if (c != nullptr) {
    // A false result leaves the truck unfrozen and finished_ unset; only a true one goes on to the
    // freeze below.
    if (!c->OnCheckpointLevelFailed()) {
      return;
    }
  } else {
    LogError(kLog, "no level controller: the failed level only stops the truck");
    GameManager::IsGameOverCalled = true;
    if (car != nullptr) {
      car->KillEngine();
    }
  }
  finished_ = true;
  if (body != nullptr) {
    body->SetKinematic(true);
  }
}

void PlayerInModes::OnTriggerExit(GameObject& other) {
  if (!other.CompareTag(modes::kFinalCheckpointTag)) {
    return;
  }
  const std::string& mode = GameManager::Instance(engine()).CurrentMode;
  if (mode != modes::kAdvTrainingMode && mode != modes::kParkingMode) {
    return;
  }
  // Out of the checkpoint nothing is judged, so both marks return to "no"; otherwise the last good
  // result would stay on screen after the truck has left.
  if (auto* handler = dynamic_cast<ApproachPlayHandler*>(PlayHandler())) {
    Show(handler->vehiclePositionCheckboxNo, true);
    Show(handler->vehicleAngleCheckboxNo, true);
    Show(handler->vehiclePositionCheckboxYes, false);
    Show(handler->vehicleAngleCheckboxYes, false);
  }
}

}  // namespace bv
