/*
 * Readies the player's truck for a level, then turns its contacts with tagged trigger volumes into
 * the end of the run. SetupTruck looks up the level controller and the truck's car controller and
 * keeps their ids, which the trigger handlers resolve again on each use, so it has to run before
 * them. Progress in the stop zone has no variable of its own here: it is the fill amount of the
 * controller's parking image, which OnTriggerStay raises and the RollBack sequence lowers.
 */
#include "route/player.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/my_cargo.h"
#include "core/settings_keys.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/image.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_registry.h"
#include "route/follow_player.h"
#include "route/play_ui.h"

namespace bv {

namespace {

// Filling from 0 to 0.99 at 0.01 a step takes about 99 counted physics steps.
constexpr float kFillPerStep = 0.01F;
constexpr float kCompleteAt = 0.99F;
constexpr float kHiddenBelow = 0.05F;

// Without a settings store this gives an empty string, which SetupTruck reads as daytime, no
// cosmetics and traffic on.
std::string Setting(const Engine& engine, std::string_view key) {
  const auto* store = engine.GetService<SettingsStore>();
  return store != nullptr ? store->GetString(key) : std::string();
}

// Shows the object when `show`, otherwise removes it for good (a truck without the
// cosmetic has none at all).
void ShowOrDestroy(Engine& engine, const ObjectRef& object, bool show) {
  if (GameObject* o = object.get()) {
    if (show) {
      o->SetActive(true);
    } else {
      engine.Destroy(*o);
    }
  }
}

Image* FillImage(const PlayUI* ui) {
  GameObject* o = ui != nullptr ? ui->ParkingFillImage.get() : nullptr;
  return o != nullptr ? o->GetComponent<Image>() : nullptr;
}

void DisableBox(GameObject& trigger) {
  if (auto* box = trigger.GetComponent<BoxCollider>()) {
    box->SetEnabled(false);
  }
}

}  // namespace

// Null when SetupTruck found no car controller or the id no longer resolves to one, so callers
// check each time.
CarController* Player::carController() const {
  return controllerId_ != 0 ? dynamic_cast<CarController*>(engine().ComponentById(controllerId_))
                            : nullptr;
}

PlayUI* Player::playui() const {
  return playuiId_ != 0 ? dynamic_cast<PlayUI*>(engine().ComponentById(playuiId_)) : nullptr;
}

// A missing car controller or camera is only logged, but a truck without cargo returns false. By
// then the truck is already registered and followed by the camera, while the cosmetics, traffic
// toggle, brake lamps and camera distances are still untouched.
bool Player::SetupTruck() {
  PlayUI* ui = engine().FindFirstActive<PlayUI>();
  playuiId_ = ui != nullptr ? ui->id() : 0;
  auto* car = gameObject().GetComponent<CarController>();
  controllerId_ = car != nullptr ? car->id() : 0;
  auto* registry = engine().GetService<VehicleRegistry>();
  if (car == nullptr || registry == nullptr) {
    LogError("route", "truck '" + gameObject().name() + "' has no car controller to register");
  } else {
    registry->RegisterPlayerVehicle(*car, true, false);
  }
  FollowCamera* camera = engine().FindFirstActive<FollowCamera>();
  if (camera != nullptr) {
    camera->SetTarget(&gameObject());
  } else {
    LogError("route", "no follow camera in the scene for truck '" + gameObject().name() + "'");
  }
  if (Setting(engine(), settings_keys::kTimeOfDay) == "MidNight") {
    if (GameObject* lights = HeadLight.get()) {
      lights->SetActive(true);
    }
  }
  auto* cargo = gameObject().GetComponent<MyCargo>();
  if (cargo == nullptr || !cargo->SetUpCargo()) {
    if (cargo == nullptr) {
      LogError("route", "truck '" + gameObject().name() + "' carries no MyCargo");
    }
    return false;
  }
  ShowOrDestroy(engine(), MyEagle, Setting(engine(), "IsEagleUnlocked") == "Yes");
  ShowOrDestroy(engine(), VehicleDriver, Setting(engine(), "IsDriverUnlocked") == "Yes");
  ShowOrDestroy(engine(), Flag, Setting(engine(), "FlagSelected") == "Yes");
  // Any value other than "OFF" counts as traffic on, an unset one included.
  if (Setting(engine(), settings_keys::kTrafficIntensity) != "OFF") {
    FollowTrafficToggle();
  }
  UseLevelBrakeLights(ui);
  if (camera != nullptr) {
    // The truck knows where its cab and front wheel are for the camera's other views.
    if (const GameObject* seat = gameObject().FindChild("DriverView")) {
      camera->driverSeat = seat->local().position;
    }
    if (const GameObject* wheel = gameObject().FindChild("WheelView")) {
      camera->wheelViewPoint = wheel->local().position;
    }
    camera->SetDistance(VehicleCameraDistance);
    camera->SetHeight(VehicleCameraHeight);
    camera->SetPitchAngle(VehicleCameraPitch);
    camera->Snap();
  }
  return true;
}

void Player::UseLevelBrakeLights(const PlayUI* ui) {
  // The level controller lights every brake lamp through its one shared material.
  GameObject* lamps = gameObject().FindChild("BrakeLamps");
  auto* renderer = lamps != nullptr ? lamps->GetComponent<MeshRenderer>() : nullptr;
  if (renderer != nullptr && ui != nullptr && ui->BrakeMaterial) {
    renderer->material = ui->BrakeMaterial;
  }
}

void Player::FollowTrafficToggle() {
  GameObject* volume = engine().FindWithTag("TToggle");
  if (volume == nullptr) {
    LogError("route", "no traffic toggle volume (\"TToggle\") to follow the truck");
    return;
  }
  auto* follower = volume->GetComponentInParent<FollowPlayer>();
  if (follower == nullptr) {
    LogError("route", "the traffic toggle volume has no FollowPlayer to follow the truck");
    return;
  }
  // The target is set before the flag, so following never starts without one.
  follower->Target = gameObject();
  follower->IsStartFollowing = true;
}

void Player::OnTriggerEnter(GameObject& other) {
  if (!gameObject().CompareTag("Player")) {
    return;
  }
  PlayUI* ui = playui();
  if (other.CompareTag("GameOver")) {
    // Disabled whatever OnLevelFailed answers, so this volume acts once.
    DisableBox(other);
    // False means the failure was ignored, and then the engine must keep running.
    if (ui != nullptr && ui->OnLevelFailed(PlayUI::FailureCause::DeadlyZone)) {
      if (CarController* car = carController()) {
        car->KillEngine();
      }
    }
  } else if (other.CompareTag("FinalStop")) {
    // A drain left running would work against the filling in OnTriggerStay. The fill resumes from
    // what is left, so a truck returning at 0.40 needs about 59 more steps.
    StopSequence("RollBack");
    if (ui != nullptr && !ui->IsRunOver()) {
      if (GameObject* indicator = ui->ParkingImage.get()) {
        indicator->SetActive(true);
      }
    }
  }
}

void Player::OnTriggerStay(GameObject& other) {
  if (!gameObject().CompareTag("Player") || !other.CompareTag("FinalStop")) {
    return;
  }
  PlayUI* ui = playui();
  Image* fill = FillImage(ui);
  if (ui == nullptr || fill == nullptr || ui->IsRunOver()) {
    return;
  }
  const auto* world = engine().GetService<PhysicsWorld>();
  const std::uint64_t step = world != nullptr ? world->stats().steps : 0;
  // Several calls within one physics step add 0.01 only once. Step 0 means there is no count to
  // compare, so every call then adds.
  if (step != 0 && step == countedStep_) {
    return;
  }
  countedStep_ = step;
  fill->fillAmount = std::clamp(fill->fillAmount + kFillPerStep, 0.0F, 1.0F);
  if (fill->fillAmount >= kCompleteAt) {
    DisableBox(other);
    if (CarController* car = carController()) {
      car->StopEngine();
    }
    ui->OnLevelComplete();
  }
}

void Player::OnTriggerExit(GameObject& other) {
  if (!gameObject().CompareTag("Player") || !other.CompareTag("FinalStop")) {
    return;
  }
  PlayUI* ui = playui();
  // Once the run is over, leaving the zone no longer starts a drain.
  if (ui != nullptr && !ui->IsRunOver()) {
    StartSequence("RollBack", RollBack());
  }
}

// Takes 0.01 off per pass until the fill is under 0.05, then sets it to 0 and hides the indicator.
// From 0.40 that is about 35 passes.
Task Player::RollBack() {
  while (true) {
    PlayUI* ui = playui();
    Image* fill = FillImage(ui);
    // A fill image also proves that ui is not null, which the indicator lookup below relies on.
    if (fill == nullptr) {
      co_return;
    }
    if (fill->fillAmount < kHiddenBelow) {
      fill->fillAmount = 0.0F;
      if (GameObject* indicator = ui->ParkingImage.get()) {
        indicator->SetActive(false);
      }
      co_return;
    }
    co_await WaitSeconds(0.001);
    // Looked up afresh because the image may have gone during the wait; if so, the next pass ends
    // the sequence.
    if (Image* now = FillImage(playui())) {
      now->fillAmount = std::clamp(now->fillAmount - kFillPerStep, 0.0F, 1.0F);
    }
  }
}

}  // namespace bv
