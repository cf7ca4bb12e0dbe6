#include "scenes/play_scene_modes.h"

#include <string>
#include <string_view>

#include "assets/kit_sprites.h"
#include "assets/play_ui_sprites.h"
#include "core/game_manager.h"
#include "core/handle_modes_data.h"
#include "modes/approach_play_handler.h"
#include "modes/mode_keys.h"
#include "modes/mode_level_badge.h"
#include "modes/reversing_aids.h"
#include "modes/rig_top_down_framing.h"
#include "modes/training_mode_play_handler.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "route/play_ui.h"
#include "route/vehicle_angle.h"
#include "route/vehicle_position.h"
#include "route/zoom_in_out.h"
#include "scenes/mode_level_roots.h"
#include "scenes/scene_kit.h"
#include "scenes/training_env.h"
#include "vehicle/vehicle_control_handler.h"

namespace bv {
namespace {

namespace palette = kit::palette;
namespace type = kit::type;

const glm::vec2 kTopLeft{0.0F, 1.0F};
const glm::vec2 kTop{0.5F, 1.0F};
const glm::vec4 kWhite{1.0F, 1.0F, 1.0F, 1.0F};
const glm::vec4 kClear{0.0F, 0.0F, 0.0F, 0.0F};
const glm::vec4 kYes{0.35F, 0.9F, 0.4F, 1.0F};
const glm::vec4 kNo{0.95F, 0.3F, 0.25F, 1.0F};
const glm::vec4 kHudBack{0.06F, 0.08F, 0.11F, 0.78F};

struct ModeLook {
  std::string_view mode;
  const char* panelName;
  const char* heading;
  const char* startFrom;
  glm::vec4 ribbon;
};

const ModeLook kModes[] = {
    {modes::kTrainingMode, "trainingModeGuidePanel", "TRUCK DRIVING TRAINING", "starttraininglevel",
     palette::kPrimary},
    {modes::kAdvTrainingMode, "advTrainingModeGuidePanel", "ADVANCED TRAINING",
     "startadvtraininglevel", palette::kSecondary},
    {modes::kParkingMode, "parkingModeGuidePanel", "PARKING", "startparkinglevel",
     palette::kAccent},
};

struct GuideParts {
  GameObject* panel = nullptr;
  GameObject* playButton = nullptr;
  GameObject* mapHolder = nullptr;
  GameObject* title = nullptr;
  GameObject* description = nullptr;
  GameObject* startEngine = nullptr;
  ModeLevelBadge* badge = nullptr;
};

/// The start panel of one mode: the level's map on the left, its title and what to do on the
/// right, PLAY (waiting for its first two seconds) and MENU at the bottom.
GuideParts BuildGuidePanel(GameObject& canvas, PlayUI& ui, const ModeLook& look,
                           const std::string& playName, const std::string& mapName) {
  GuideParts out;
  GameObject& panel = kit::MakePanel(canvas, look.panelName, palette::kScrim, false);
  out.panel = &panel;
  GameObject& card = kit::MakeKitPanel(panel, "Card", {0, -10}, {1100, 600}, palette::kPanelDeep);
  GameObject& ribbon = kit::MakeKitPanel(card, "Ribbon", {0, 290}, {620, 86}, look.ribbon);
  kit::MakeLabel(ribbon, "ModeName", look.heading, {0, 0}, {600, 70}, type::kHeading - 8,
                 look.ribbon == palette::kAccent ? palette::kTextDark : palette::kText);

  // The map: a framed picture of the course, one child per level.
  GameObject& frame = kit::MakeKitPanel(card, "MapFrame", {-270, 10}, {480, 360}, palette::kPanel);
  kit::MakeLabel(frame, "MapCaption", "COURSE MAP", {0, 152}, {440, 36}, type::kCaption,
                 palette::kTextMuted);
  GameObject& holder = frame.AddChild(mapName);
  auto& rect = holder.AddComponent<RectTransform>();
  rect.sizeDelta = {440, 300};
  rect.anchoredPosition = {0, -14};
  out.mapHolder = &holder;

  // The level's number and countdown, under the ribbon.
  GameObject& levelPill = kit::MakeKitPanel(card, "LevelPill", {140, 212}, {210, 50}, look.ribbon);
  GameObject& levelText =
      kit::MakeLabel(levelPill, "LevelText", "", {0, 0}, {200, 44}, type::kCaption,
                     look.ribbon == palette::kAccent ? palette::kTextDark : palette::kText);
  GameObject& timePill =
      kit::MakeKitPanel(card, "TimePill", {370, 212}, {210, 50}, palette::kPanel);
  kit::MakeLabel(timePill, "TimeCaption", "<size=20>TIME</size>", {-55, 0}, {80, 40}, 20,
                 palette::kTextMuted);
  GameObject& timeText =
      kit::MakeLabel(timePill, "TimeText", "", {30, 0}, {120, 44}, type::kCaption + 4);
  auto& badge = card.AddComponent<ModeLevelBadge>();
  badge.LevelText = levelText;
  badge.TimeText = timeText;
  out.badge = &badge;

  // Title, description and the reminder for the first level.
  out.title = &kit::MakeLabel(card, "TitleText", "", {250, 150}, {500, 70}, type::kHeading,
                              palette::kAccent);
  out.description = &kit::MakeLabel(card, "DecText", "", {250, 30}, {500, 170}, type::kBody - 2);
  GameObject& warning =
      kit::MakeKitPanel(card, "StartEngineWarning", {250, -100}, {500, 84}, palette::kDanger);
  kit::MakeDecor(warning, "Icon", {-205, 0}, {52, 52}, kWhite, assets::play_sprites::kEngine);
  kit::MakeLabel(warning, "Text", "<size=26>TAP START ENGINE, THEN GAS</size>", {30, 0}, {420, 70},
                 type::kCaption);
  warning.SetActive(false);
  out.startEngine = &warning;

  GameObject& home = kit::MakeKitButton(card, "GuideHomeBtn", "MENU", {-270, -235}, {240, 100},
                                        palette::kSecondary, assets::kit_sprites::kIconBack);
  kit::WireClick(home, ui, "OnHome");
  GameObject& play = kit::MakeKitButton(card, playName, "PLAY", {250, -235}, {320, 110},
                                        palette::kPrimary, assets::kit_sprites::kIconPlay);
  kit::WireClick(play, ui, "StartPlayingLevel", OpArg{std::string(look.startFrom)});
  // The waiting overlay, the button's last child: dims the button until it can be pressed.
  GameObject& overlay = kit::MakeDecor(play, "WaitingOverlay", {0, 0}, {320, 110},
                                       {0.05F, 0.07F, 0.1F, 0.7F}, assets::play_sprites::kRounded);
  kit::MakeSpinner(overlay, "Spinner", {0, 0}, 56);
  out.playButton = &play;
  return out;
}

/// The final-approach indicators of advanced training and parking, top left under the pause
/// and camera buttons: the sideways position against the bay's centre line and the heading,
/// each with its yes/no mark. Hidden until the final bay is the next checkpoint.
struct ApproachParts {
  GameObject* positionHolder = nullptr;
  GameObject* angleHolder = nullptr;
  GameObject* positionMarks = nullptr;
  GameObject* angleMarks = nullptr;
  GameObject* positionNo = nullptr;
  GameObject* positionYes = nullptr;
  GameObject* angleNo = nullptr;
  GameObject* angleYes = nullptr;
};

/// The yes/no marks of one indicator: "<what>CheckboxHolder" with "<what>No" shown and
/// "<what>Yes" hidden, the whole holder hidden until the final approach.
void Marks(GameObject& holder, const std::string& what, glm::vec2 at, GameObject*& marks,
           GameObject*& no, GameObject*& yes) {
  GameObject& m = holder.AddChild(what + "CheckboxHolder");
  auto& rect = m.AddComponent<RectTransform>();
  rect.sizeDelta = {64, 64};
  rect.anchoredPosition = at;
  kit::MakeDecor(m, "Back", {0, 0}, {64, 64}, {0.0F, 0.0F, 0.0F, 0.45F},
                 assets::play_sprites::kRing);
  no = &kit::MakeDecor(m, what + "No", {0, 0}, {40, 40}, kNo, assets::kit_sprites::kIconClose);
  yes = &kit::MakeDecor(m, what + "Yes", {0, 0}, {44, 44}, kYes, assets::kit_sprites::kIconCheck);
  yes->SetActive(false);
  m.SetActive(false);
  marks = &m;
}

ApproachParts BuildApproachIndicators(GameObject& playPanel) {
  ApproachParts out;
  GameObject& position = kit::MakeDecor(playPanel, "VehiclePositionHolder", {24, -150}, {330, 96},
                                        kHudBack, assets::play_sprites::kPill);
  kit::Anchor(position, kTopLeft, kTopLeft, {24, -150});
  kit::MakeLabel(position, "Caption", "<size=20>CENTRE</size>", {-100, -30}, {120, 28}, 20,
                 palette::kTextMuted);
  kit::MakeDecor(position, "PositionBar", {-30, 0}, {220, 8}, {1, 1, 1, 0.55F});
  GameObject& focus =
      kit::MakeDecor(position, "InFocus", {-30, 23}, {26, 56}, {0.3F, 1.0F, 0.3F, 0.45F});
  focus.SetTag(ZoomInOut::kFocusTag);
  // The marker's own frame: VehiclePosition slides it sideways from the holder's middle.
  GameObject& track = position.AddChild("Track");
  auto& trackRect = track.AddComponent<RectTransform>();
  trackRect.sizeDelta = {220, 96};
  trackRect.anchoredPosition = {-30, 0};
  GameObject& marker = kit::MakeDecor(track, "VehiclePosition", {0, 23}, {34, 34}, palette::kAccent,
                                      assets::play_sprites::kArrowDown);
  marker.AddComponent<VehiclePosition>().multipleof = 10.0F;
  marker.AddComponent<ZoomInOut>();
  Marks(position, "VehiclePosition", {120, 0}, out.positionMarks, out.positionNo, out.positionYes);
  position.SetActive(false);
  out.positionHolder = &position;

  GameObject& angle = kit::MakeDecor(playPanel, "VehicleAngleHolder", {24, -256}, {330, 96},
                                     kHudBack, assets::play_sprites::kPill);
  kit::Anchor(angle, kTopLeft, kTopLeft, {24, -256});
  kit::MakeLabel(angle, "Caption", "<size=20>STRAIGHT</size>", {0, 0}, {140, 28}, 20,
                 palette::kTextMuted);
  kit::MakeDecor(angle, "Dial", {-120, 0}, {76, 76}, {1, 1, 1, 0.35F}, assets::play_sprites::kRing);
  kit::MakeDecor(angle, "VehicleAngle", {-120, 0}, {52, 52}, kWhite, assets::play_sprites::kArrowUp)
      .AddComponent<VehicleAngle>();
  Marks(angle, "VehicleAngle", {120, 0}, out.angleMarks, out.angleNo, out.angleYes);
  angle.SetActive(false);
  out.angleHolder = &angle;
  return out;
}

/// The truck-to-trailer angle while reversing: the angle in degrees and a needle, in the top
/// row between the camera buttons and the countdown, clear of the rig in every view.
GameObject& BuildAngleDisplay(GameObject& playPanel, ReversingAids& aids) {
  GameObject& holder = kit::MakeDecor(playPanel, "TrailerAngleHolder", {366, -24}, {158, 96},
                                      kHudBack, assets::play_sprites::kRounded);
  kit::Anchor(holder, kTopLeft, kTopLeft, {366, -24});
  kit::MakeLabel(holder, "Caption", "<size=18>TRAILER</size>", {0, 32}, {150, 24}, 18,
                 palette::kTextMuted);
  GameObject& text =
      kit::MakeLabel(holder, "TrailerAngleText", "0\xC2\xB0", {-32, -10}, {86, 48}, 34);
  kit::MakeDecor(holder, "Dial", {44, -10}, {56, 56}, {1, 1, 1, 0.35F},
                 assets::play_sprites::kRing);
  GameObject& needle = kit::MakeDecor(holder, "TrailerAngleNeedle", {44, -10}, {38, 38}, kWhite,
                                      assets::play_sprites::kArrowDown);
  aids.AngleHolder = holder;
  aids.AngleText = text;
  aids.AngleNeedle = needle;
  holder.SetActive(false);
  return holder;
}

/// A switch of the camera popup: a caption and an ON/OFF pill.
GameObject& Switch(GameObject& card, const std::string& name, const char* caption, glm::vec2 at) {
  kit::MakeLabel(card, name + "Caption", caption, {at.x - 150, at.y}, {320, 50}, type::kCaption + 2,
                 palette::kText, TextAnchor::MiddleLeft);
  GameObject& button = kit::MakeImage(card, name, {at.x + 150, at.y}, {150, 88}, kClear);
  button.AddComponent<Button>();
  kit::AddPressFeedback(button);
  GameObject& on = kit::MakeKitPanel(button, "On", {0, 0}, {150, 72}, palette::kPrimary);
  kit::MakeLabel(on, "Text", "ON", {0, 0}, {140, 60}, type::kCaption + 4);
  on.GetComponent<Image>()->raycastTarget = false;
  GameObject& off = kit::MakeKitPanel(button, "Off", {0, 0}, {150, 72}, palette::kDisabled);
  kit::MakeLabel(off, "Text", "OFF", {0, 0}, {140, 60}, type::kCaption + 4);
  off.GetComponent<Image>()->raycastTarget = false;
  auto& toggle = button.AddComponent<Toggle>();
  toggle.graphic = on;
  toggle.offGraphic = off;
  return button;
}

/// Room for the two switches in the camera popup: the card grows, what it held keeps its place
/// against the top edge and its buttons move below the switches.
void BuildAidSwitches(VehicleControlHandler& controls, ReversingAids& aids,
                      std::vector<GameObject*>& parts) {
  GameObject* popup = controls.CameraAdjustmentPopup.get();
  GameObject* card = popup != nullptr ? popup->FindChild("Card") : nullptr;
  if (card == nullptr) {
    LogError("scenes", "the camera popup has no card: the reversing aids have no switches");
    return;
  }
  constexpr float kGrow = 220.0F;
  if (auto* rect = card->GetComponent<RectTransform>()) {
    rect->sizeDelta.y += kGrow;
  }
  for (const auto& child : card->children()) {
    if (auto* rect = child->GetComponent<RectTransform>()) {
      // Everything keeps its place against the top edge; the buttons go to the new bottom.
      const bool button = child->name() == "ResetCameraBtn" || child->name() == "CloseCameraBtn";
      rect->anchoredPosition.y += button ? -kGrow * 0.5F : kGrow * 0.5F;
    }
  }
  GameObject& group = card->AddChild("ReversingAidSwitches");
  group.AddComponent<RectTransform>().sizeDelta = {700, 200};
  auto& rect = *group.GetComponent<RectTransform>();
  rect.anchoredPosition = {0, -92};
  kit::MakeLabel(group, "Caption", "<color=yellow>WHEN REVERSING</color>", {0, 80}, {600, 40},
                 type::kCaption);
  GameObject& lines = Switch(group, "GuideLinesToggle", "GUIDE LINES", {0, 20});
  GameObject& angle = Switch(group, "TrailerAngleToggle", "TRAILER ANGLE", {0, -74});
  aids.GuideLinesToggle = lines;
  aids.TrailerAngleToggle = angle;
  parts.push_back(&group);
}

/// The mode's levels from the content: their roots under the handler's object, their maps
/// under the guide panel's holder, and the handler's lists.
void BuildLevels(Engine& engine, GameObject& handlerObject, ModePlayHandler& handler,
                 GameObject& mapHolder, std::string_view mode, PlayUI& ui) {
  const CheckpointLevels* levels = CheckpointLevelsOf(engine);
  const std::vector<CheckpointLevel>* list = levels != nullptr ? levels->ForMode(mode) : nullptr;
  if (list == nullptr) {
    LogError("scenes", "no levels for \"" + std::string(mode) + "\": its handler stays empty");
    return;
  }
  BuildModeLevelRoots(engine, mode, *list, handlerObject, handler, &mapHolder,
                      ObjectRef(ui.gameObject()));
}

}  // namespace

bool IsCheckpointModeLevel(Engine& engine) {
  return modes::KeysOfMode(GameManager::Instance(engine).CurrentMode).has_value();
}

void BuildModesPlayParts(Engine& engine, Scene& scene, PlayUI& ui, GameObject& canvas,
                         VehicleControlHandler& controls,
                         std::vector<GameObject*>& checkpointParts) {
  GameObject* playPanel = ui.PlayPanel.get();
  if (playPanel == nullptr) {
    LogError("scenes", "\"Play\" has no driving interface: the checkpoint modes cannot be built");
    return;
  }
  const ApproachParts approach = BuildApproachIndicators(*playPanel);
  for (GameObject* part : {approach.positionHolder, approach.angleHolder}) {
    checkpointParts.push_back(part);
  }

  struct Slot {
    ObjectRef* panel;
    ObjectRef* handler;
  };
  const Slot slots[] = {{&ui.trainingModeGuidePanel, &ui._trainingModePlayHandler},
                        {&ui.advTrainingModeGuidePanel, &ui._advtrainingModePlayHandler},
                        {&ui.parkingModeGuidePanel, &ui._parkingModePlayHandler}};
  for (std::size_t i = 0; i < std::size(kModes); ++i) {
    const ModeLook& look = kModes[i];
    GameObject* handlerObject = slots[i].handler->get();
    if (handlerObject == nullptr) {
      LogError("scenes", std::string("no handler object for ") + std::string(look.mode));
      continue;
    }
    ModePlayHandler* handler = nullptr;
    std::string playName;
    std::string mapName;
    if (look.mode == modes::kTrainingMode) {
      handler = &handlerObject->AddComponent<TrainingModePlayHandler>();
      playName = "TrainingPlayBtn";
      mapName = "TrainingMapHolder";
    } else {
      ApproachPlayHandler* a = nullptr;
      if (look.mode == modes::kAdvTrainingMode) {
        a = &handlerObject->AddComponent<AdvTrainingModePlayHandler>();
        playName = "AdvTrainingPlayBtn";
        mapName = "AdvTrainingMapHolder";
      } else {
        a = &handlerObject->AddComponent<ParkingModePlayHandler>();
        playName = "ParkingPlayBtn";
        mapName = "ParkingMapHolder";
      }
      a->VehiclePositionHolder = approach.positionHolder;
      a->VehicleAngleHolder = approach.angleHolder;
      a->VehiclePositionCheckboxHolder = approach.positionMarks;
      a->VehicleAngleCheckboxHolder = approach.angleMarks;
      a->vehiclePositionCheckboxNo = approach.positionNo;
      a->vehiclePositionCheckboxYes = approach.positionYes;
      a->vehicleAngleCheckboxNo = approach.angleNo;
      a->vehicleAngleCheckboxYes = approach.angleYes;
      handler = a;
    }
    const GuideParts guide = BuildGuidePanel(canvas, ui, look, playName, mapName);
    *slots[i].panel = guide.panel;
    checkpointParts.push_back(guide.panel);
    handler->PlayBtn() = guide.playButton;
    handler->MapHolder() = guide.mapHolder;
    handler->TitleText = guide.title;
    handler->DecText = guide.description;
    handler->StartEngineWarning = guide.startEngine;
    guide.badge->handler = handlerObject;
    // Only the mode being played gets its levels: the level controller removes the other
    // two handlers at the start, and a route level removes all three.
    if (GameManager::Instance(engine).CurrentMode == look.mode) {
      BuildLevels(engine, *handlerObject, *handler, *guide.mapHolder, look.mode, ui);
    }
  }

  // The countdown and the instructions sit at the top, where the route's level number is.
  if (GameObject* timer = ui.TimerHolder.get()) {
    kit::Anchor(*timer, kTop, kTop, {0, -24});
  }
  if (GameObject* box = ui.ModeInstructions.get()) {
    kit::Anchor(*box, kTop, kTop, {0, -116});
  }
  // The skip offer goes beside the countdown, clear of the driving direction buttons.
  if (GameObject* skip = ui.WatchAdToSkipLevelOfTrainingModes.get()) {
    kit::Anchor(*skip, kTop, kTop, {250, -24});
    if (auto* rect = skip->GetComponent<RectTransform>()) {
      rect->sizeDelta = {220, 84};
    }
  }

  // The pause panel's cargo difficulty means nothing without cargo: a checkpoint level
  // switches it off.
  if (GameObject* card = ui.PausePanel ? ui.PausePanel->FindChild("Card") : nullptr) {
    for (const char* name : {"DifficultyCaption", "EasyBtn", "HardBtn", "DifficultyHint"}) {
      if (GameObject* part = card->FindChild(name)) {
        ui.handleBrimvaleModeData.push_back(
            HandleModesData{ObjectRef(part), HandleModesData::WhatToDoWithThisObject::DisableObj});
      }
    }
  }

  // The reversing aids belong to the checkpoint levels alone; a route level's camera popup
  // keeps its own size.
  if (!IsCheckpointModeLevel(engine)) {
    return;
  }
  GameObject& aidsObject = scene.CreateRoot("ReversingAids");
  auto& aids = aidsObject.AddComponent<ReversingAids>();
  aidsObject.AddComponent<RigTopDownFraming>();
  checkpointParts.push_back(&BuildAngleDisplay(*playPanel, aids));
  BuildAidSwitches(controls, aids, checkpointParts);
  checkpointParts.push_back(&aidsObject);
}

}  // namespace bv
