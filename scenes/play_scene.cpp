/*
 * Builds the level scene as a tree of game objects and registers its builder with the engine. The
 * route layout is read once, at registration, and shared by the builds that follow. A build goes
 * in order of dependency: stored flag and world, camera and vehicle manager, PlayUI and the
 * control handler, then three canvases whose widgets are written into fields of those two
 * components. Two lists collected on the way tell PlayUI which objects to destroy or disable. The
 * keyboard comes last because it refers to finished buttons and panels.
 */
#include "scenes/play_scene.h"

#include <memory>
#include <optional>
#include <string>

#include "ads/auto_ad.h"
#include "assets/play_ui_sprites.h"
#include "core/game_config.h"
#include "core/game_manager.h"
#include "core/handle_modes_data.h"
#include "core/settings_keys.h"
#include "modes/player_in_modes.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/on_screen_control_button.h"
#include "platform/vehicle/steering_wheel_control.h"
#include "route/play_keyboard.h"
#include "route/play_ui.h"
#include "route/player.h"
#include "route/vehicles_manager.h"
#include "scenes/boot_scenes.h"
#include "scenes/play_cosmetics.h"
#include "scenes/play_scene_modes.h"
#include "scenes/play_scene_panels.h"
#include "scenes/route_world.h"
#include "scenes/scene_kit.h"
#include "vehicle/drive_indicator.h"
#include "vehicle/vehicle_control_handler.h"

namespace bv {
namespace {

using kit::kAccentColor;
using kit::kControlColor;
using kit::kDangerColor;
using kit::kLinkColor;
using kit::MakeButton;
using kit::MakeCanvas;
using kit::MakeDecor;
using kit::MakeImage;
using kit::MakePanel;
using kit::MakeText;
using kit::WireClick;
using kit::WirePress;
using kit::WireRelease;

// Anchors are fractions of the parent, x to the right and y upwards. Offsets from a right or top
// anchor are therefore negative to move inwards: {-24, -24} from kTopRight lies 24 units inside
// both edges.
const glm::vec2 kTopLeft{0.0F, 1.0F};
const glm::vec2 kTop{0.5F, 1.0F};
const glm::vec2 kTopRight{1.0F, 1.0F};
const glm::vec2 kRight{1.0F, 0.5F};
const glm::vec2 kCentre{0.5F, 0.5F};
const glm::vec2 kBottomLeft{0.0F, 0.0F};
const glm::vec2 kBottomRight{1.0F, 0.0F};
const glm::vec4 kClear{0.0F, 0.0F, 0.0F, 0.0F};
const glm::vec4 kWhite{1.0F, 1.0F, 1.0F, 1.0F};
const glm::vec4 kDim{0.0F, 0.0F, 0.0F, 0.78F};

/// A rectangle with no picture (a group that is placed as one).
GameObject& Group(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 pivot,
                  glm::vec2 position, glm::vec2 size) {
  GameObject& o = parent.AddChild(std::move(name));
  auto& rect = o.AddComponent<RectTransform>();
  // The same point serves as both anchors, so the rectangle does not stretch with its parent and
  // sizeDelta is its full size.
  rect.Place(anchor, anchor, pivot, position);
  rect.sizeDelta = size;
  return o;
}

/// A control placed by an anchor of its parent, with a label child "Text".
GameObject& Control(GameObject& parent, std::string name, std::string label, glm::vec2 anchor,
                    glm::vec2 pivot, glm::vec2 position, glm::vec2 size, glm::vec4 color,
                    int fontSize = 30) {
  GameObject& o = MakeButton(parent, std::move(name), std::move(label), position, size, color);
  kit::Anchor(o, anchor, pivot, position);
  // The child is used without a null check, so this relies on MakeButton creating a child named
  // exactly "Text", even when the label is empty.
  o.FindChild("Text")->GetComponent<Text>()->fontSize = fontSize;
  o.GetComponent<Image>()->sprite = assets::play_sprites::kRounded;
  return o;
}

// Puts the source on a child object of its own. The callers store that object, not the component,
// in their PlayUI fields.
AudioSource& Sound(GameObject& parent, std::string name, std::string clip) {
  GameObject& o = parent.AddChild(std::move(name));
  auto& source = o.AddComponent<AudioSource>();
  source.clip = std::move(clip);
  return source;
}

// For roots that a route level must have: a missing one is logged and null is returned, so the
// build goes on. Where absence is normal the code calls FindRoot directly and nothing is logged.
GameObject* Root(Scene& scene, const char* name) {
  GameObject* o = scene.FindRoot(name);
  if (o == nullptr) {
    LogError("scenes", std::string("the route world has no \"") + name + "\"");
  }
  return o;
}

// Null is accepted and skipped, which lets callers pass a lookup result straight in; the list then
// has no entry for an object that was not found.
void AddEntry(std::vector<HandleModesData>& list, GameObject* object,
              HandleModesData::WhatToDoWithThisObject what) {
  if (object != nullptr) {
    list.push_back(HandleModesData{ObjectRef(object), what});
  }
}

// Carries the pressable objects from BuildPlayPanel to the PlayKeyboard set up at the end of the
// build. The pointers own nothing, since the objects belong to the scene tree. Here gas means the
// pedal itself, while controls.Gas is the group around both pedals.
struct DrivingControls {
  GameObject* pause = nullptr;
  GameObject* camera = nullptr;
  GameObject* handbrake = nullptr;
  GameObject* gas = nullptr;
  GameObject* brake = nullptr;
};

/// The driving interface: pedals, arrows and wheel, engine, direction, camera, pause,
/// level number, speed and gear, the stop-zone indicator and both warnings.
DrivingControls BuildPlayPanel(GameObject& canvas, PlayUI& ui, VehicleControlHandler& controls,
                               DriveIndicator& drive) {
  GameObject& panel = MakePanel(canvas, "PlayPanel", kClear, false);
  // The panel's clear image is there only as a background. As a raycast target it would still take
  // touches, although nothing of it can be seen.
  panel.GetComponent<Image>()->raycastTarget = false;
  // Must be set before BuildCheckpointParts runs, which dereferences this field to hang the skip
  // button on the panel.
  ui.PlayPanel = panel;
  DrivingControls out;

  // Top left: pause, camera view, camera adjustment.
  GameObject& pause =
      Control(panel, "PauseBtn", "", kTopLeft, kTopLeft, {24, -24}, {100, 100}, kControlColor);
  MakeDecor(pause, "Icon", {0, 0}, {56, 56}, kWhite, assets::play_sprites::kPause);
  WireClick(pause, ui, "OnPause");
  out.pause = &pause;

  GameObject& camera =
      Control(panel, "CameraBtn", "", kTopLeft, kTopLeft, {140, -24}, {100, 100}, kControlColor);
  MakeDecor(camera, "Icon", {0, 0}, {60, 60}, kWhite, assets::play_sprites::kCamera);
  // One click serves two objects: the control handler changes the view, and PlayUI is told of it
  // by the second wiring.
  WireClick(camera, controls, "ChangeCameraView");
  WireClick(camera, ui, "OnCameraViewChanged");
  out.camera = &camera;

  GameObject& adjust = Control(panel, "CameraAdjustmentObj", "", kTopLeft, kTopLeft, {256, -24},
                               {100, 100}, kControlColor);
  MakeDecor(adjust, "Icon", {0, 0}, {60, 60}, kWhite, assets::play_sprites::kSliders);
  controls.CameraAdjustmentObj = adjust;

  // Top centre: level number.
  GameObject& level = MakeDecor(panel, "LevelHolder", {0, -20}, {200, 96}, kControlColor,
                                assets::play_sprites::kPill);
  // Re-anchors the holder to the top edge with its pivot there too, so the offset of -20 is the
  // gap above it and it reaches down to 116. The timer of the checkpoint modes starts at 130, just
  // below.
  kit::Anchor(level, kTop, kTop, {0, -20});
  MakeText(level, "LevelCaption", "LEVEL", {0, 26}, {200, 30}, 22);
  GameObject& number = MakeText(level, "LevelNoText", "01", {0, -14}, {200, 56}, 50);
  number.GetComponent<Text>()->color = kAccentColor;
  ui.LevelNoText = number;

  // Top right: speed and gear, engine, driving direction.
  GameObject& speedo = MakeDecor(panel, "Speedometer", {-24, -24}, {250, 120}, kControlColor,
                                 assets::play_sprites::kPill);
  kit::Anchor(speedo, kTopRight, kTopRight, {-24, -24});
  GameObject& speed = MakeText(speedo, "SpeedText", "0", {-38, 10}, {150, 72}, 64);
  MakeText(speedo, "SpeedUnit", "km/h", {-38, -40}, {150, 28}, 22);
  GameObject& gear = MakeText(speedo, "GearText", "N", {78, 0}, {90, 90}, 52);
  drive.SpeedText = speed;
  drive.GearText = gear;

  GameObject& engineBtn = Control(panel, "EngineStateBtn", "", kTopRight, kTopRight, {-24, -160},
                                  {250, 96}, kControlColor);
  // Control has to create the "Text" label, but this button shows its caption in "enginetext", to
  // the right of the icon. The unused label is hidden so that the two do not overlap.
  engineBtn.FindChild("Text")->SetActive(false);
  MakeDecor(engineBtn, "engineicon", {-88, 0}, {60, 60}, kWhite, assets::play_sprites::kEngine);
  GameObject& engineText =
      MakeText(engineBtn, "enginetext", "START ENGINE", {30, 0}, {170, 80}, 24);
  engineText.GetComponent<Text>()->alignment = TextAnchor::MiddleCenter;
  controls.EngineStateBtn = engineBtn;

  GameObject& forward = MakeImage(panel, "ForwardBtn", {-148, -272}, {120, 96}, kControlColor,
                                  assets::play_sprites::kRounded);
  // The pivot is the top right corner, so x is the button's right edge. The reverse button covers
  // 144 to 24 units from the screen edge and this one 274 to 154, which leaves a gap of 10.
  kit::Anchor(forward, kTopRight, kTopRight, {-154, -272});
  forward.AddComponent<Button>();
  MakeText(forward, "Text", "DRIVE", {0, -28}, {120, 30}, 20);
  MakeDecor(forward, "Image", {0, 12}, {48, 48}, kWhite, assets::play_sprites::kArrowUp);
  controls.ForwardBtn = forward;
  GameObject& reverse = MakeImage(panel, "ReverseBtn", {-24, -272}, {120, 96}, kControlColor,
                                  assets::play_sprites::kRounded);
  kit::Anchor(reverse, kTopRight, kTopRight, {-24, -272});
  reverse.AddComponent<Button>();
  MakeText(reverse, "Text", "REVERSE", {0, -28}, {120, 30}, 20);
  MakeDecor(reverse, "Image", {0, 12}, {48, 48}, kWhite, assets::play_sprites::kArrowDown);
  controls.ReverseBtn = reverse;

  // Pedals (moved by scheme and side): gas and service brake together, the handbrake apart.
  GameObject& gas = Group(panel, "Gas", kBottomRight, kBottomRight, {-40, 40}, {230, 200});
  GameObject& gasBtn =
      MakeImage(gas, "GasBtn", {60, 0}, {110, 200}, kControlColor, assets::play_sprites::kPedal);
  gasBtn.AddComponent<Button>();
  gasBtn.AddComponent<OnScreenControlButton>().control = OnScreenControl::Gas;
  MakeText(gasBtn, "Text", "GAS", {0, -70}, {110, 30}, 22);
  // Both the group and the pedal are handed over: moving Gas takes the brake along, while GasBtn
  // reaches the pedal alone.
  controls.Gas = gas;
  controls.GasBtn = gasBtn;
  // Positions are from the group's centre. The brake covers x -115 to -5 and the gas 5 to 115,
  // filling the group's width of 230. The brake is 50 shorter, so it is lowered by 25 to put both
  // bottom edges at -100.
  GameObject& brake = MakeImage(gas, "BrakeBtn", {-60, -25}, {110, 150}, kControlColor,
                                assets::play_sprites::kPedal);
  brake.AddComponent<Button>();
  brake.AddComponent<OnScreenControlButton>().control = OnScreenControl::Brake;
  MakeText(brake, "Text", "BRAKE", {0, -50}, {110, 30}, 22);
  out.gas = &gasBtn;
  out.brake = &brake;
  // The pedal has two listeners: OnScreenControlButton stands for the driving control, and this
  // press and release pair informs PlayUI. They must stay paired, or PlayUI would hear of a press
  // without its end.
  WirePress(brake, ui, "OnBrakeDownColor");
  WireRelease(brake, ui, "OnBrakeUpColor");

  GameObject& handbrake =
      Group(panel, "Handbrake", kBottomRight, kBottomRight, {-300, 40}, {150, 120});
  // The button fills a group of the same size, so the group can be moved as a whole. From the
  // right edge it covers 450 to 300, clear of the pedal group's 270 to 40.
  GameObject& handbrakeBtn = MakeImage(handbrake, "HandbrakeBtn", {0, 0}, {150, 120}, kDangerColor,
                                       assets::play_sprites::kRounded);
  handbrakeBtn.AddComponent<Button>();
  handbrakeBtn.AddComponent<OnScreenControlButton>().control = OnScreenControl::Handbrake;
  MakeText(handbrakeBtn, "Text", "HAND\nBRAKE", {0, 0}, {150, 100}, 24);
  WirePress(handbrakeBtn, ui, "onHandBrakeDown");
  WireRelease(handbrakeBtn, ui, "onHandBrakeUp");
  controls.Handbrake = handbrake;
  out.handbrake = &handbrakeBtn;

  // Steering: arrows or the wheel, on the chosen side.
  GameObject& left = MakeImage(panel, "LeftArrow", {40, 40}, {200, 150}, kControlColor,
                               assets::play_sprites::kRounded);
  kit::Anchor(left, kBottomLeft, kBottomLeft, {40, 40});
  left.AddComponent<Button>();
  left.AddComponent<OnScreenControlButton>().control = OnScreenControl::Left;
  MakeDecor(left, "Icon", {0, 0}, {90, 90}, kWhite, assets::play_sprites::kArrowLeft);
  controls.LeftArrow = left;
  GameObject& right = MakeImage(panel, "RightArrow", {300, 40}, {200, 150}, kControlColor,
                                assets::play_sprites::kRounded);
  kit::Anchor(right, kBottomLeft, kBottomLeft, {300, 40});
  right.AddComponent<Button>();
  right.AddComponent<OnScreenControlButton>().control = OnScreenControl::Right;
  MakeDecor(right, "Icon", {0, 0}, {90, 90}, kWhite, assets::play_sprites::kArrowRight);
  controls.RightArrow = right;

  GameObject& steering =
      MakeImage(panel, "Steering", {300, 225}, {300, 300}, kWhite, assets::play_sprites::kWheel);
  // The pivot is the centre, so a rotation turns the wheel about its hub. At {300, 225} with a
  // size of 300 it covers x 150 to 450 and y 75 to 375, overlapping both arrows; the two kinds of
  // steering are not laid out to be shown together.
  kit::Anchor(steering, kBottomLeft, kCentre, {300, 225});
  steering.AddComponent<SteeringWheelControl>();
  // One object fills three fields, being at once the thing to place, the holder of the wheel
  // control and the picture to change with the skin. Splitting it up means updating all three.
  controls.Steering = steering;
  controls.steeringWheelController = steering;
  controls.SteeringWheelImage = steering;
  controls.SteeringWheelsSprites = SteeringWheelSkinSprites();

  // Centre: the stop-zone indicator (shown while the truck stands in the zone).
  GameObject& parking =
      MakeDecor(panel, "ParkingImage", {0, 150}, {170, 170}, kDim, assets::play_sprites::kRing);
  GameObject& fill = MakeDecor(parking, "ParkingFillImage", {0, 0}, {170, 170},
                               {0.3F, 1.0F, 0.3F, 1.0F}, assets::play_sprites::kRing);
  Image& fillImage = *fill.GetComponent<Image>();
  // The bright ring lies exactly over the dim one and is uncovered as a sector from the top. An
  // amount of 0 shows nothing, 0.25 a quarter of the ring and 1 the whole.
  fillImage.fillMethod = Image::FillMethod::Radial360;
  fillImage.fillOrigin = Image::RadialTop;
  fillImage.fillAmount = 0.0F;
  MakeText(parking, "ParkingText", "STOP", {0, 0}, {170, 60}, 36);
  // Hiding the parent hides the fill and the text with it, so one switch shows or hides the whole
  // indicator.
  parking.SetActive(false);
  ui.ParkingImage = parking;
  ui.ParkingFillImage = fill;

  // Warnings, above the controls in the middle of the screen.
  GameObject& startEngine = MakeDecor(panel, "StartEngineWarning", {0, 40}, {640, 84}, kDangerColor,
                                      assets::play_sprites::kPill);
  MakeText(startEngine, "Text", "START THE ENGINE FIRST", {0, 0}, {640, 84}, 34);
  startEngine.SetActive(false);
  controls.StartEngineWarning = startEngine;
  // The warning above covers y -2 to 82 and this one -102 to -18, so both can be up at once
  // without overlapping.
  GameObject& cantReverse = MakeDecor(panel, "CantGoReverseWarning", {0, -60}, {720, 84},
                                      kDangerColor, assets::play_sprites::kPill);
  MakeText(cantReverse, "Text", "WAIT: REVERSE ENGAGES ONCE THE GEAR IS IN", {0, 0}, {720, 84}, 28);
  cantReverse.SetActive(false);
  controls.CantGoReverseWarning = cantReverse;
  return out;
}

/// The checkpoint modes' parts of the interface; the route levels remove them at start.
void BuildCheckpointParts(GameObject& canvas, PlayUI& ui, std::vector<GameObject*>& parts) {
  GameObject& timer = MakeImage(canvas, "TimerHolder", {0, -130}, {220, 80}, kControlColor,
                                assets::play_sprites::kPill);
  kit::Anchor(timer, kTop, kTop, {0, -130});
  GameObject& minutes = MakeText(timer, "MinText", "05", {-45, 0}, {80, 70}, 44);
  MakeText(timer, "Colon", ":", {0, 0}, {20, 70}, 44);
  GameObject& seconds = MakeText(timer, "SecondsText", "25", {45, 0}, {80, 70}, 44);
  timer.SetActive(false);
  ui.TimerHolder = timer;
  ui.MinText = minutes;
  ui.SecondsText = seconds;

  GameObject& instructions = MakeImage(canvas, "ModeInstructions", {0, -230}, {700, 80},
                                       kControlColor, assets::play_sprites::kPill);
  // The timer reaches from 130 to 210 below the top edge, so 230 leaves 20 units between it and
  // this line.
  kit::Anchor(instructions, kTop, kTop, {0, -230});
  GameObject& instructionText =
      MakeText(instructions, "ModeInstructionsText", "", {0, 0}, {680, 80}, 28);
  instructions.SetActive(false);
  ui.ModeInstructions = instructions;
  ui.ModeInstructionsText = instructionText;

  // On the driving interface, so it shows while driving; hidden on a mode's last level.
  GameObject& skip = Control(*ui.PlayPanel, "WatchAdToSkipLevelOfTrainingModes", "SKIP LEVEL",
                             kRight, kRight, {-24, 40}, {250, 96}, kLinkColor, 26);
  WireClick(skip, ui, "WatchAdToSkipThisLevel");
  ui.WatchAdToSkipLevelOfTrainingModes = skip;

  // Only parts that a route level has no use for belong in this list, because BuildPlayScene turns
  // each entry into a destroy order. The skip button needs its own entry: it hangs on PlayPanel,
  // which stays.
  parts.push_back(&timer);
  parts.push_back(&instructions);
  parts.push_back(&skip);
}

// Runs when the engine builds the scene. An empty layout means the route data could not be read;
// the scene is then still built, without its world. The world comes before the managers because
// they look up its roots by name.
void BuildPlayScene(Engine& engine, Scene& scene, const std::optional<RouteWorldLayout>& layout) {
  // Before any truck wakes: its Player shows the flag by the stored choice.
  ApplyStoredFlag(engine);
  // A checkpoint level plays on the training ground alone: no route world, no traffic.
  const bool checkpointLevel = IsCheckpointModeLevel(engine);
  if (!checkpointLevel) {
    if (layout) {
      BuildRouteWorld(scene, *layout);
      const auto* store = engine.GetService<SettingsStore>();
      // Left-hand traffic is the default: with no settings store, or no stored value, the
      // comparison gives false. Only the exact text "RIGHT HAND" selects the right-hand lane.
      const bool keepRight = store != nullptr && store->GetString(settings_keys::kTrafficDirection,
                                                                  "LEFT HAND") == "RIGHT HAND";
      // Works on the scene as BuildRouteWorld left it, so it has to come second.
      PlaceStartsInLane(scene, *layout, keepRight);
    } else {
      LogError("scenes", "the route world could not be read: \"Play\" has no world");
    }
  }

  GameObject& cameraObject = scene.CreateRoot("MainCamera");
  cameraObject.local().position = {0.0F, 5.0F, -10.0F};
  auto& camera = cameraObject.AddComponent<Camera>();
  camera.farClip = 1500.0F;
  cameraObject.AddComponent<FollowCamera>();

  GameObject& managerObject = scene.CreateRoot("VehiclesManager");
  auto& manager = managerObject.AddComponent<VehiclesManager>();
  // On a checkpoint level no route world was built, so the lookup may find nothing; that is
  // expected there and is not logged.
  manager.StartingPoint = scene.FindRoot(route_world::kStartingPoint);

  GameObject& sounds = scene.CreateRoot("Sounds");
  GameObject& uiObject = scene.CreateRoot("PlayUI");
  PlayUI& ui = uiObject.AddComponent<PlayUI>();
  ui.TicTocSfx = Sound(sounds, "TicTocSfx", "TickTock").gameObject();
  ui.GameOverSfx = Sound(sounds, "GameOverSfx", "Failure").gameObject();
  ui.AchievementSfx = Sound(sounds, "AchievementSfx", "Success").gameObject();
  ui.ErrorSfx = Sound(sounds, "ErrorSfx", "Error").gameObject();
  ui.VehicleBrakeAudioSource = Sound(sounds, "VehicleBrakeAudioSource", "Brake").gameObject();
  // PlayUI must exist by now, because the starting colour is read from it: the lamps begin in the
  // colour of a released brake. Unlit makes that colour show the same by day and by night.
  ui.BrakeMaterial = MakeMaterial("BrakeLight", ui.BrakeUpColor);
  ui.BrakeMaterial->unlit = true;
  ui.vehiclesManager = managerObject;
  ui.DirectionalLight = scene.FindRoot(route_world::kDirectionalLight);
  // These roots are looked up with Root, which logs a miss. The check keeps a checkpoint level,
  // where they are rightly absent, from reporting errors.
  if (!checkpointLevel) {
    ui.FinalPoints = Root(scene, route_world::kFinalPoints);
    ui.LevelsDirections = Root(scene, route_world::kLevelsDirections);
    ui.CountryTraffic = Root(scene, route_world::kCountryTraffic);
  }
  ui.TrafficHolder = scene.FindRoot(route_world::kTrafficHolder);
  ui.TrafficTrigger = scene.FindRoot(route_world::kTrafficTrigger);
  ui.PopulationInc = scene.FindRoot(route_world::kPopulationInc);
  ui.DaySkyBox = route_world::kDaySky;
  ui.NightSkyBox = route_world::kNightSky;

  GameObject& controlsObject = scene.CreateRoot("VehicleControlHandler");
  auto& controls = controlsObject.AddComponent<VehicleControlHandler>();
  controlsObject.AddComponent<AudioSource>().clip = "Error";
  Engine* e = &engine;
  // The truck is looked up at each call instead of being captured, because none has woken while
  // the scene is built. A Player is preferred, then a PlayerInModes. The result holds distance in
  // x and height in y, and is empty while no truck is active.
  controls.truckCameraDefaults = [e]() -> std::optional<glm::vec2> {
    if (const Player* truck = e->FindFirstActive<Player>()) {
      return glm::vec2(truck->VehicleCameraDistance, truck->VehicleCameraHeight);
    }
    if (const PlayerInModes* truck = e->FindFirstActive<PlayerInModes>()) {
      return glm::vec2(truck->VehicleCameraDistance, truck->VehicleCameraHeight);
    }
    return std::nullopt;
  };
  ui.vehicleControlHandler = controlsObject;

  // Three layers: driving controls, then popups and result panels, then the ad break.
  GameObject& canvas = MakeCanvas(scene, "Canvas", 10);
  // Sits on the canvas itself; BuildPlayPanel fills in its speed and gear texts.
  auto& drive = canvas.AddComponent<DriveIndicator>();
  const DrivingControls driving = BuildPlayPanel(canvas, ui, controls, drive);
  std::vector<GameObject*> checkpointParts;
  BuildCheckpointParts(canvas, ui, checkpointParts);

  GameObject& panels = MakeCanvas(scene, "PanelsCanvas", 20);
  BuildCameraPopup(panels, controls);
  GameObject& resume = BuildPausePanel(panels, ui, controls);
  BuildResultPanels(panels, ui);
  BuildSkipPanels(panels, ui, uiObject);
  // Read only after the panel builders have been given ui, as the field has to be filled first. If
  // it is still empty, the null pointer is dropped later by AddEntry.
  checkpointParts.push_back(ui.GameOverPanelTrainingHolder.get());

  GameObject& adCanvas = MakeCanvas(scene, "AdBreakCanvas", 30);
  // Lines up with the row of three buttons above: that row runs from x 24 to 356, which gives the
  // width of 332, and ends 124 below the top, so 142 leaves a gap of 18.
  GameObject& alert = MakeDecor(adCanvas, "AdBreakAlertPopup", {24, -142}, {332, 84}, kDangerColor,
                                assets::play_sprites::kPill);
  // Under the pause and camera buttons, clear of the stop-zone ring in the middle.
  kit::Anchor(alert, kTopLeft, kTopLeft, {24, -142});
  GameObject& alertText =
      MakeText(alert, "AdBreakCountDownText", "AD BRAKE IN 10", {0, 0}, {332, 84}, 32);
  alert.SetActive(false);
  GameObject& breakPanel = MakePanel(adCanvas, "AdBreakPanel", {0, 0, 0, 0.92F}, false);
  MakeText(breakPanel, "Title", "<color=yellow>AD BREAK</color>", {0, 40}, {900, 90}, 60);
  MakeText(breakPanel, "Body", "<size=30>The drive goes on right after the ad.</size>", {0, -40},
           {900, 60}, 30);

  GameObject& autoAdObject = scene.CreateRoot("AutoAd");
  auto& autoAd = autoAdObject.AddComponent<AutoAd>();
  // Without a configuration service the component simply keeps its built-in values.
  if (const GameConfig* config = engine.GetService<GameConfig>()) {
    autoAd.ApplyConfig(*config);
  }
  autoAd.AdBreakPanel = breakPanel;
  autoAd.AdBreakAlertPopup = alert;
  autoAd.AdBreakCountDownText = alertText;
  // Switched off once its fields are filled, so it does not run from the start of the scene.
  // PlayUI holds the reference through which it can be switched on.
  autoAdObject.SetActive(false);
  ui._autoAd = autoAdObject;

  // The checkpoint modes' level handlers sit on these objects once the modes exist.
  for (auto [name, field] :
       {std::pair{"_trainingModePlayHandler", &ui._trainingModePlayHandler},
        std::pair{"_parkingModePlayHandler", &ui._parkingModePlayHandler},
        std::pair{"_advtrainingModePlayHandler", &ui._advtrainingModePlayHandler}}) {
    GameObject& handler = scene.CreateRoot(name);
    // Inactive from the start, so a handler component put on the object does not begin to work
    // merely because the scene was loaded.
    handler.SetActive(false);
    *field = handler;
    checkpointParts.push_back(&handler);
  }
  // Placed after the handler roots, which it needs to find through ui, and before the loop below,
  // since a part added after that loop would get no destroy entry.
  BuildModesPlayParts(engine, scene, ui, canvas, controls, checkpointParts);

  using What = HandleModesData::WhatToDoWithThisObject;
  // The entries keep their own object references, so the local list of pointers can go when the
  // build ends.
  for (GameObject* part : checkpointParts) {
    AddEntry(ui.handleTrainingModesData, part, What::DestroyObj);
  }
  // Uses the plain lookup because a root may well be absent: after a failed layout read or on a
  // checkpoint level, AddEntry skips what is not found and no error is logged.
  for (const char* root :
       {route_world::kFinalPoints, route_world::kStartingPoint, route_world::kLevelsDirections,
        route_world::kDiversions, route_world::kCountryTraffic, route_world::kTrafficHolder,
        route_world::kTrafficTrigger, route_world::kPopulationInc, route_world::kTToggle,
        route_world::kRoads, route_world::kTerrain, route_world::kDeadlyZones,
        route_world::kProps}) {
    AddEntry(ui.handleBrimvaleModeData, scene.FindRoot(root), What::DestroyObj);
  }
  // Found by path because BuildPlayPanel does not return it; renaming either object would drop the
  // entry without a message. It is disabled and not destroyed, so the level number text inside it,
  // which ui.LevelNoText refers to, stays valid.
  AddEntry(ui.handleBrimvaleModeData, canvas.FindPath("PlayPanel/LevelHolder"), What::DisableObj);
  AddEntry(ui.handleBrimvaleModeData, &autoAdObject, What::DestroyObj);

  GameObject& keys = scene.CreateRoot("PlayKeyboard");
  auto& keyboard = keys.AddComponent<PlayKeyboard>();
  // The keyboard gets the very objects that are on the screen, so key and touch can share one set
  // of wired handlers.
  keyboard.PauseButton = driving.pause;
  keyboard.ResumeButton = resume;
  keyboard.CameraButton = driving.camera;
  keyboard.HandbrakeButton = driving.handbrake;
  keyboard.GasButton = driving.gas;
  keyboard.BrakeButton = driving.brake;
  // The references are copied here, so the panels must already be built: one assigned to ui later
  // would not be in the list. The pause panel is not among them; the keyboard has its resume
  // button instead.
  keyboard.Blockers = {
      ObjectRef(breakPanel),         ui.SkipChallegnePopUp, ui.AdForSkipLevelPanel,
      ui.LevelCompletePanel,         ui.GameOverPanel,      ui.LoadingNextLevelPanel,
      controls.CameraAdjustmentPopup};
}

}  // namespace

// Call this once the configuration service is in place, since the layout is read here and not when
// the scene loads. A failed read is logged and both scenes are registered all the same.
void RegisterPlayScene(Engine& engine) {
  std::optional<RouteWorldLayout> layout;
  if (const GameConfig* config = engine.GetService<GameConfig>()) {
    std::string error;
    layout = LoadRouteWorldLayout(config->contentDir(), error);
    if (!layout) {
      LogError("scenes", "route world: " + error);
    }
  } else {
    LogError("scenes", "no configured content folder: the route world cannot be read");
  }
  assets::RegisterPlayUISprites(engine);
  // The engine keeps the builder after this function has returned, so the layout needs an owner
  // that outlives it. With a shared pointer, copies of the callback share one layout, and
  // BuildPlayScene takes it as const, so a later load starts from the same data.
  auto shared = std::make_shared<std::optional<RouteWorldLayout>>(std::move(layout));
  Engine* e = &engine;
  engine.RegisterScene(kPlaySceneName,
                       [e, shared](Scene& scene) { BuildPlayScene(*e, scene, *shared); });
  // This scene gets only the long-lived managers and needs no layout, so a failed route read does
  // not affect it.
  engine.RegisterScene(kRouteLevelStartSceneName,
                       [e](Scene& scene) { BuildLongLivedManagers(*e, scene); });
}

}  // namespace bv
