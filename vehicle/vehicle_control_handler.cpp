/*
 * Turns button presses and slider moves into calls on the player's vehicle and camera, and keeps
 * the on-screen controls matching the result. Vehicle and camera are looked up in the registry at
 * each use, so a handler that finds none skips that part of its work. The settings store links the
 * methods: choosing a scheme or a side writes it there, and the layout code reads it back to place
 * the controls. SetupVehicleControl applies the stored choices, hooks up the listeners and sets
 * the starting direction, so it needs the vehicle to be registered first. The two warnings are
 * hidden by delayed calls made by name.
 */
#include "vehicle/vehicle_control_handler.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "core/cosmetic_choice.h"
#include "core/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_state.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/steering_wheel_control.h"
#include "platform/vehicle/vehicle_registry.h"

namespace bv {
namespace {

constexpr std::string_view kLog = "controls";
// These strings are the keys of saved settings: under a changed spelling, choices already stored
// would no longer be found.
constexpr const char* kVehicleControl = "VehicleControl";
constexpr const char* kControlSide = "ControlSide";
constexpr const char* kCurrentSteeringWheel = "CurrentSteeringWheel";
constexpr const char* kCurrentAdvTrainingLevel = "current_advtraining_level";
const glm::vec4 kGreen{0.0F, 1.0F, 0.0F, 1.0F};
const glm::vec4 kRed{1.0F, 0.0F, 0.0F, 1.0F};
const glm::vec4 kWhite{1.0F, 1.0F, 1.0F, 1.0F};

// Gives null both for an empty reference and for an object without the component, so callers need
// one check and a control left out of the scene is skipped.
template <typename T>
T* On(const ObjectRef& object) {
  GameObject* o = object.get();
  return o != nullptr ? o->GetComponent<T>() : nullptr;
}

template <typename T>
T* OnChild(const ObjectRef& object, std::size_t index) {
  GameObject* o = object.get();
  GameObject* child = o != nullptr ? o->Child(index) : nullptr;
  return child != nullptr ? child->GetComponent<T>() : nullptr;
}

// Looks the child up by name at each call; a missing object, child or component all end in null.
template <typename T>
T* OnNamedChild(const ObjectRef& object, std::string_view name) {
  GameObject* o = object.get();
  GameObject* child = o != nullptr ? o->FindChild(name) : nullptr;
  return child != nullptr ? child->GetComponent<T>() : nullptr;
}

void SetInteractable(const ObjectRef& object, bool on) {
  if (Button* b = On<Button>(object)) {
    b->interactable = on;
  }
}

bool Showing(const ObjectRef& object) {
  const GameObject* o = object.get();
  return o != nullptr && o->activeSelf();
}

void Show(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.get()) {
    o->SetActive(shown);
  }
}

/// Places a control: both anchors at `anchor`, then pivot and position (canvas units).
void Place(const ObjectRef& object, glm::vec2 anchor, std::optional<glm::vec2> pivot,
           std::optional<glm::vec2> position) {
  RectTransform* rect = On<RectTransform>(object);
  if (rect == nullptr) {
    return;
  }
  // Equal anchors tie the control to a single point of its parent, so the position set below is an
  // offset from that point.
  rect->anchorMin = anchor;
  rect->anchorMax = anchor;
  // An absent pivot or position keeps the control's present value, which the tilt layout uses to
  // move anchors alone.
  if (pivot) {
    rect->pivot = *pivot;
  }
  if (position) {
    rect->anchoredPosition = *position;
  }
}

/// Starting direction of each advanced training level (1..7).
constexpr std::array<const char*, 7> kAdvTrainingDirections{
    "reverse", "forward", "forward", "reverse", "reverse", "reverse", "reverse"};

}  // namespace

VehicleRegistry* VehicleControlHandler::registry() const {
  return engine().GetService<VehicleRegistry>();
}

// The result can change or become null between calls, so callers fetch it anew instead of keeping
// the pointer.
CarController* VehicleControlHandler::vehicle() const {
  VehicleRegistry* r = registry();
  return r != nullptr ? r->activePlayerVehicle() : nullptr;
}

FollowCamera* VehicleControlHandler::camera() const {
  VehicleRegistry* r = registry();
  return r != nullptr ? r->activePlayerCamera() : nullptr;
}

std::string VehicleControlHandler::MetersText(float value) {
  // Large enough for every finite float: the longest has a sign, 39 digits, the point and one
  // decimal, 42 characters plus the terminator. For example, 5.26 gives "5.3" before the unit is
  // added.
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
  return std::string(buffer) + " <size=20>meters</size>";
}

void VehicleControlHandler::Start() {
  // PlayWarning finds its AudioSource through this reference, which replaces whatever the scene
  // had set.
  audioSource = gameObject();
  const SettingsStore* store = engine().GetService<SettingsStore>();
  const int skin = store != nullptr ? store->GetInt(kCurrentSteeringWheel, 0) : 0;
  Image* wheel = On<Image>(SteeringWheelImage);
  if (wheel == nullptr) {
    return;
  }
  // A stored skin outside the list (an edited or older store) shows the free one, the last.
  const int shown = SteeringWheelInList(skin, static_cast<int>(SteeringWheelsSprites.size()), kLog);
  // A negative index leaves the wheel with the sprite it already has.
  if (shown >= 0) {
    wheel->sprite = SteeringWheelsSprites[static_cast<std::size_t>(shown)];
  }
}

void VehicleControlHandler::SetupVehicleControl() {
  // Comes before the scheme and side are applied, because placing the controls can call RectMoved
  // on this same wheel.
  if (auto* wheel = On<SteeringWheelControl>(steeringWheelController)) {
    wheel->Initialise();
  }
  const SettingsStore* store = engine().GetService<SettingsStore>();
  // Both calls also save what they apply, so on a first run the defaults "Arrows" and "Left"
  // become stored settings.
  SetVehicleControl(store != nullptr ? store->GetString(kVehicleControl, "Arrows") : "Arrows");
  ChangeControlSide(store != nullptr ? store->GetString(kControlSide, "Left") : "Left");

  // Setup runs once per run; a second call must not double the listeners.
  const bool firstSetup = !listenersAdded_;
  // Set whether or not each control is found, so buttons and sliders must be in place by the first
  // setup; later calls do not hook them up.
  listenersAdded_ = true;
  if (firstSetup) {
    if (auto* b = On<Button>(EngineStateBtn)) {
      // The listeners here and below hold a plain pointer to this component, so it must still
      // exist whenever one of them fires.
      b->AddClickListener([this] { ChangeEngineState(); });
    }
    if (auto* b = On<Button>(GasBtn)) {
      // The pedal is held, not tapped: the warning shows as it goes down.
      b->AddPressListener([this] { CheckEngineStatus(); });
    }
    if (auto* b = On<Button>(ForwardBtn)) {
      b->AddClickListener([this] { ChangeDrivingDirection("forward"); });
    }
    if (auto* b = On<Button>(ReverseBtn)) {
      b->AddClickListener([this] { ChangeDrivingDirection("reverse"); });
    }
  }
  if (CarController* car = vehicle()) {
    car->SetSemiAutomaticGear(true);
  }

  std::string direction = "forward";
  if (GameManager::Instance(engine()).CurrentMode == "advtrainingmode") {
    const int level = store != nullptr ? store->GetInt(kCurrentAdvTrainingLevel, 1) : 1;
    // Levels count from 1 and the table from 0: level 4 reads entry 3, "reverse". A level such as
    // 0 or 8 is outside the table and keeps "forward".
    if (level >= 1 && level <= static_cast<int>(kAdvTrainingDirections.size())) {
      direction = kAdvTrainingDirections[static_cast<std::size_t>(level - 1)];
    }
  }
  // Runs after the listeners and the gear mode are set; it moves the vehicle's direction and the
  // two selector buttons together.
  ChangeDrivingDirection(direction);

  if (firstSetup) {
    if (auto* s = On<Slider>(CameraDistanceSlider)) {
      s->AddValueChangedListener([this](float v) { AdjustDistance(v); });
    }
    if (auto* s = On<Slider>(CameraHeightSlider)) {
      s->AddValueChangedListener([this](float v) { AdjustHeight(v); });
    }
  }

  // The engine button starts in the look of an engine that is off.
  const CarController* car = vehicle();
  // Read from the vehicle, so a repeated setup with the engine running shows green and "STOP
  // ENGINE"; no vehicle counts as an engine that is off.
  const bool running = car != nullptr && car->engineRunning();
  if (auto* icon = OnNamedChild<Image>(EngineStateBtn, "engineicon")) {
    icon->color = running ? kGreen : kWhite;
  }
  if (auto* text = OnNamedChild<Text>(EngineStateBtn, "enginetext")) {
    text->text = running ? "STOP ENGINE" : "START ENGINE";
  }
  // Done for every scheme, so the registry has a neutral even if tilt is chosen only later.
  CalibrateTilt();
}

// Stores the present tilt as the registry's neutral. A sensor reading of 0.3 becomes a neutral of
// 0.3, while a missing input service, a non-sensor tilt or a reading that is not finite gives 0.
void VehicleControlHandler::CalibrateTilt() {
  VehicleRegistry* r = registry();
  const InputState* input = engine().GetService<InputState>();
  if (r == nullptr) {
    return;
  }
  // Keys stand in for tilt on a desktop: they rest at 0, which is their neutral.
  r->tiltNeutral =
      input != nullptr && input->tiltFromSensor && std::isfinite(input->tilt) ? input->tilt : 0.0F;
}

// Finds the scheme by name in a table and applies its row to the buttons, the registry, the store
// and the visible controls. An unknown name changes none of these; the controls are just placed
// again by the settings in force.
void VehicleControlHandler::SetVehicleControl(const std::string& control) {
  VehicleRegistry* r = registry();
  SettingsStore* store = engine().GetService<SettingsStore>();
  // Each row has exactly one flag true, and that flag decides which button is disabled and
  // highlighted and which steering control is shown.
  struct Row {
    const char* name;
    MobileControllerType type;
    bool arrows, steering, tilt;
  };
  static constexpr Row kRows[] = {
      {"Arrows", MobileControllerType::TouchButtons, true, false, false},
      {"Steering", MobileControllerType::SteeringWheel, false, true, false},
      {"Tilt", MobileControllerType::Tilt, false, false, true},
  };
  bool known = false;
  for (const Row& row : kRows) {
    if (control != row.name) {
      continue;
    }
    known = true;
    SetControlBtns(row.arrows, row.steering, row.tilt);
    if (r != nullptr) {
      // Must happen before the placing at the end, which asks the registry whether tilt is in use.
      r->SetMobileControllerType(row.type);
    }
    if (store != nullptr) {
      // Also needed before the placing, which reads the scheme back from the store to decide
      // whether the wheel must be told it moved.
      store->SetString(kVehicleControl, row.name);
    }
    SetColor(ArrowsBtnText, ArrowsBtnImage, row.arrows ? ActiveColor : InActiveColor);
    SetColor(SteeringBtnText, SteeringBtnImage, row.steering ? ActiveColor : InActiveColor);
    SetColor(TiltBtnText, TiltBtnImage, row.tilt ? ActiveColor : InActiveColor);
    // Only the chosen scheme's steering controls are on screen; tilt needs neither.
    Show(LeftArrow, row.arrows);
    Show(RightArrow, row.arrows);
    Show(Steering, row.steering);
  }
  if (!known) {
    LogWarning(kLog, "unknown control scheme \"" + control + "\" ignored");
  }
  // Choosing tilt takes a fresh neutral, since the device may be held differently than at setup.
  if (control == "Tilt") {
    CalibrateTilt();
  }
  SetControlBtnsPositions();
}

void VehicleControlHandler::SetControlBtns(bool arrows, bool steering, bool tilt) {
  // The button of the scheme in use is disabled, so only a change to another scheme can be
  // pressed.
  SetInteractable(ArrowsBtn, !arrows);
  SetInteractable(SteeringBtn, !steering);
  SetInteractable(TiltBtn, !tilt);
}

void VehicleControlHandler::SetColor(const ObjectRef& text, const ObjectRef& image,
                                     const glm::vec4& color) {
  // Text and image are looked up separately, so a button with only one of them is still coloured.
  SetColor(text, color);
  if (Image* i = On<Image>(image)) {
    i->color = color;
  }
}

void VehicleControlHandler::SetColor(const ObjectRef& text, const glm::vec4& color) {
  if (Text* t = On<Text>(text)) {
    t->color = color;
  }
}

void VehicleControlHandler::ChangeControlSide(const std::string& LeftOrRight) {
  if (LeftOrRight == "Left" || LeftOrRight == "Right") {
    const bool left = LeftOrRight == "Left";
    if (SettingsStore* store = engine().GetService<SettingsStore>()) {
      // Saved before the placing below, which takes the side from the store and not from this
      // argument.
      store->SetString(kControlSide, LeftOrRight);
    }
    // The chosen side's button is disabled and the other enabled: for "Left", the left one is off
    // and the right one on.
    SetInteractable(LeftSideBtn, !left);
    SetInteractable(RightSideBtn, left);
    SetColor(LeftSideBtnText, left ? ActiveColor : InActiveColor);
    SetColor(RightSideBtnText, left ? InActiveColor : ActiveColor);
  } else {
    // The stored side is untouched here, so the controls are placed again on the side chosen
    // before.
    LogWarning(kLog, "unknown control side \"" + LeftOrRight + "\" ignored");
  }
  SetControlBtnsPositions();
}

// Lays out pedals and steering controls from the stored side and the registry's controller type,
// so both must be up to date before the call. With no valid side stored, the controls stay where
// they are.
void VehicleControlHandler::SetControlBtnsPositions() {
  const SettingsStore* store = engine().GetService<SettingsStore>();
  const std::string side = store != nullptr ? store->GetString(kControlSide) : "";
  if (side != "Left" && side != "Right") {
    return;
  }
  const bool left = side == "Left";
  const VehicleRegistry* r = registry();
  const bool tilt = r != nullptr && r->mobileControllerType() == MobileControllerType::Tilt;
  const glm::vec2 bl{0.0F, 0.0F};
  const glm::vec2 br{1.0F, 0.0F};
  // The steering controls sit on the chosen side, the pedals on the other.
  const glm::vec2 steerCorner = left ? bl : br;
  const glm::vec2 pedalCorner = left ? br : bl;
  // With steering on the left, the pedals are at the bottom right and out is -1, so the gas pedal
  // gets x = -40 and the handbrake x = -300, both inward from the right edge.
  const float out = left ? -1.0F : 1.0F;  // pedal offsets point away from their corner
  if (!tilt) {
    Place(Gas, pedalCorner, pedalCorner, glm::vec2(out * 40.0F, 40.0F));
    Place(Handbrake, pedalCorner, pedalCorner, glm::vec2(out * 300.0F, 40.0F));
    // The left arrow stays left of the right one on both sides: x is 40 and 300 from the left
    // corner, or -300 and -40 from the right corner.
    Place(LeftArrow, steerCorner, steerCorner, glm::vec2(left ? 40.0F : -300.0F, 40.0F));
    Place(RightArrow, steerCorner, steerCorner, glm::vec2(left ? 300.0F : -40.0F, 40.0F));
    // The wheel is placed by its centre, unlike the arrows and pedals, and -out turns the offset
    // inward from the steering corner: 300 on the left, -300 on the right.
    Place(Steering, steerCorner, glm::vec2(0.5F, 0.5F), glm::vec2(-out * 300.0F, 225.0F));
    if (store->GetString(kVehicleControl) == "Steering") {
      if (auto* wheel = On<SteeringWheelControl>(steeringWheelController)) {
        // Called after the wheel's rectangle has been placed, so that the wheel control can take
        // account of the new position.
        wheel->RectMoved();
      }
    }
    return;
  }
  Place(Gas, pedalCorner, pedalCorner, glm::vec2(out * 40.0F, 40.0F));
  // Tilt leaves the steering corner free, so the handbrake moves there, across from the gas pedal:
  // x = 40 on the left or -40 on the right.
  Place(Handbrake, steerCorner, steerCorner, glm::vec2(-out * 40.0F, 40.0F));
  // Choosing tilt hides the arrows and the wheel, so only their anchors follow the side; the other
  // layout sets pivot and position again when one of those schemes returns.
  Place(LeftArrow, steerCorner, std::nullopt, std::nullopt);
  Place(RightArrow, steerCorner, std::nullopt, std::nullopt);
  Place(Steering, steerCorner, std::nullopt, std::nullopt);
}

// Every value other than "forward" takes the reverse path. Forward updates the buttons even
// without a vehicle, while reverse leaves them alone until the vehicle has accepted the change.
void VehicleControlHandler::ChangeDrivingDirection(const std::string& direction) {
  CarController* car = vehicle();
  if (direction == "forward") {
    if (car != nullptr) {
      car->SetGear(0);
      car->SetDirection(1);
    }
    SetInteractable(ForwardBtn, false);
    // A missing button gives an empty reference instead of a call through null, and the colouring
    // then skips it.
    SetColor(ObjectRef(ForwardBtn ? ForwardBtn->Child(0) : nullptr),
             ObjectRef(ForwardBtn ? ForwardBtn->Child(1) : nullptr), kGreen);
    SetInteractable(ReverseBtn, true);
    SetColor(ObjectRef(ReverseBtn ? ReverseBtn->Child(0) : nullptr),
             ObjectRef(ReverseBtn ? ReverseBtn->Child(1) : nullptr), InActiveColor);
    return;
  }
  if (car == nullptr) {
    return;
  }
  // Reverse is refused during a gear change. The selector buttons keep their state, so the driver
  // can press reverse again once the change is over.
  if (car->changingGear()) {
    PlayWarning();
    Show(CantGoReverseWarning, true);
    // A hide already pending keeps its time: the warning goes 3 s after it first showed.
    if (!IsInvoking("DisableCantGoReverseWarning")) {
      Invoke("DisableCantGoReverseWarning", kWarningSeconds);
    }
    return;
  }
  car->SetGear(0);
  car->SetDirection(-1);
  // Reverse has now been accepted, so a warning still on screen is hidden at once and its delayed
  // hide is dropped, or it could cut a later warning short.
  if (IsInvoking("DisableCantGoReverseWarning")) {
    CancelInvoke("DisableCantGoReverseWarning");
    DisableCantGoReverseWarning();
  }
  SetInteractable(ForwardBtn, true);
  SetColor(ObjectRef(ForwardBtn ? ForwardBtn->Child(0) : nullptr),
           ObjectRef(ForwardBtn ? ForwardBtn->Child(1) : nullptr), InActiveColor);
  SetInteractable(ReverseBtn, false);
  SetColor(ObjectRef(ReverseBtn ? ReverseBtn->Child(0) : nullptr),
           ObjectRef(ReverseBtn ? ReverseBtn->Child(1) : nullptr), kRed);
}

void VehicleControlHandler::DisableCantGoReverseWarning() {
  Show(CantGoReverseWarning, false);
}

void VehicleControlHandler::DisableWarning() {
  Show(StartEngineWarning, false);
}

void VehicleControlHandler::PlayWarning() {
  // The reference is set in Start, so a warning raised before then uses whatever the scene put
  // there.
  if (AudioSource* source = On<AudioSource>(audioSource)) {
    source->Play();
  }
}

void VehicleControlHandler::CheckEngineStatus() {
  const CarController* car = vehicle();
  // Pressing the pedal again while the warning shows does not replay the sound or extend the time:
  // presses at 0 s and 2 s still hide it at 3 s.
  if (car == nullptr || car->engineRunning() || Showing(StartEngineWarning)) {
    return;
  }
  Show(StartEngineWarning, true);
  // Drops a hide left over from an earlier showing, so this one gets its full time.
  CancelInvoke("DisableWarning");
  Invoke("DisableWarning", kWarningSeconds);
  PlayWarning();
}

// Switches the engine to the opposite of its present state and then sets the button's look by the
// branch taken, without reading the engine again. SetupVehicleControl is the other place in this
// class that sets this look.
void VehicleControlHandler::ChangeEngineState() {
  CarController* car = vehicle();
  if (car == nullptr) {
    return;
  }
  Image* icon = OnNamedChild<Image>(EngineStateBtn, "engineicon");
  Text* text = OnNamedChild<Text>(EngineStateBtn, "enginetext");
  if (car->engineRunning()) {
    car->StopEngine();
    if (icon != nullptr) {
      icon->color = kWhite;
    }
    if (text != nullptr) {
      text->text = "START ENGINE";
    }
    return;
  }
  car->StartEngine();
  if (icon != nullptr) {
    icon->color = kGreen;
  }
  if (text != nullptr) {
    text->text = "STOP ENGINE";
  }
  // A started engine makes the warning pointless, so it goes now, and its pending hide goes with
  // it.
  if (Showing(StartEngineWarning)) {
    Show(StartEngineWarning, false);
    CancelInvoke("DisableWarning");
  }
}

void VehicleControlHandler::ChangeCameraView() {
  FollowCamera* cam = camera();
  if (vehicle() == nullptr || cam == nullptr) {
    return;
  }
  cam->NextMode();
  // The mode is read after the switch, so the adjustment control appears on entering the
  // third-person view and disappears on leaving it.
  Show(CameraAdjustmentObj, cam->mode() == CameraMode::ThirdPerson);
}

void VehicleControlHandler::CameraAdjustmentPopupSetup() {
  FollowCamera* cam = camera();
  if (vehicle() == nullptr || cam == nullptr) {
    return;
  }
  // Both values are read before a slider is touched, so a listener that runs while the first
  // slider is set cannot alter what the second one shows.
  const float distance = cam->distance();
  const float height = cam->height();
  if (Text* t = On<Text>(CameraDistanceText)) {
    t->text = MetersText(distance);
  }
  if (Text* t = On<Text>(CameraHeightText)) {
    t->text = MetersText(height);
  }
  if (Slider* s = On<Slider>(CameraDistanceSlider)) {
    s->SetValue(distance);
  }
  if (Slider* s = On<Slider>(CameraHeightSlider)) {
    s->SetValue(height);
  }
}

// Shows the value it was given and does not read it back from the camera; the text is updated even
// when there is no camera.
void VehicleControlHandler::AdjustDistance(float value) {
  if (FollowCamera* cam = camera()) {
    cam->SetDistance(value);
  }
  if (Text* t = On<Text>(CameraDistanceText)) {
    t->text = MetersText(value);
  }
}

void VehicleControlHandler::AdjustHeight(float value) {
  if (FollowCamera* cam = camera()) {
    cam->SetHeight(value);
  }
  if (Text* t = On<Text>(CameraHeightText)) {
    t->text = MetersText(value);
  }
}

void VehicleControlHandler::ResetCameraValues() {
  const std::optional<glm::vec2> defaults =
      truckCameraDefaults ? truckCameraDefaults() : std::nullopt;
  if (!defaults) {
    return;
  }
  if (Slider* s = On<Slider>(CameraDistanceSlider)) {
    // Only the sliders are set here, x as distance and y as height; the camera and the texts are
    // changed in AdjustDistance and AdjustHeight, which the sliders' listeners call.
    s->SetValue(defaults->x);
  }
  if (Slider* s = On<Slider>(CameraHeightSlider)) {
    s->SetValue(defaults->y);
  }
}

// Makes the methods callable by name. The names are plain strings that the compiler does not check
// against callers, so renaming one means changing its users too.
void RegisterVehicleControlOperations(OperationRegistry& registry) {
  const std::string type = "VehicleControlHandler";
  registry.Register(type, "SetupVehicleControl", &VehicleControlHandler::SetupVehicleControl);
  registry.Register(type, "CalibrateTilt", &VehicleControlHandler::CalibrateTilt);
  registry.Register(type, "SetVehicleControl", &VehicleControlHandler::SetVehicleControl);
  registry.Register(type, "ChangeControlSide", &VehicleControlHandler::ChangeControlSide);
  registry.Register(type, "ChangeEngineState", &VehicleControlHandler::ChangeEngineState);
  registry.Register(type, "ChangeCameraView", &VehicleControlHandler::ChangeCameraView);
  registry.Register(type, "CameraAdjustmentPopupSetup",
                    &VehicleControlHandler::CameraAdjustmentPopupSetup);
  registry.Register(type, "ResetCameraValues", &VehicleControlHandler::ResetCameraValues);
  // This name and the next are the ones passed to Invoke, IsInvoking and CancelInvoke in this
  // class, so the spellings must stay the same.
  registry.Register(type, "DisableWarning", &VehicleControlHandler::DisableWarning);
  registry.Register(type, "DisableCantGoReverseWarning",
                    &VehicleControlHandler::DisableCantGoReverseWarning);
  registry.Register(type, "ChangeDrivingDirection", &VehicleControlHandler::ChangeDrivingDirection);
  registry.Register(type, "CheckEngineStatus", &VehicleControlHandler::CheckEngineStatus);
  registry.Register(type, "AdjustDistance", &VehicleControlHandler::AdjustDistance);
  registry.Register(type, "AdjustHeight", &VehicleControlHandler::AdjustHeight);
}

}  // namespace bv
