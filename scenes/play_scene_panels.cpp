/*
 * Builds the overlay panels of the driving interface: the camera popup, the pause panel, the
 * results and the offer to skip a level. Each builder creates its objects under the canvas, wires
 * buttons to handler methods by name, and stores references in fields of PlayUI,
 * VehicleControlHandler or SkipLevel, which is how the running game reaches them. The camera and
 * pause panels must be built before BuildModesPlayParts, which takes them from those fields and
 * looks up their "Card" and several of its children by name. Object names are therefore part of
 * the contract between the builders.
 */
#include "scenes/play_scene_panels.h"

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "assets/play_ui_sprites.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "route/play_ui.h"
#include "route/skip_level.h"
#include "scenes/scene_kit.h"
#include "vehicle/vehicle_control_handler.h"

namespace bv {
namespace {

using kit::kAccentColor;
using kit::kButtonColor;
using kit::kDangerColor;
using kit::kLinkColor;
using kit::kPanelColor;
using kit::MakeButton;
using kit::MakeDecor;
using kit::MakeImage;
using kit::MakePanel;
using kit::MakeText;
using kit::WireClick;
using kit::WireShow;

const glm::vec4 kWhite{1.0F, 1.0F, 1.0F, 1.0F};
// At alpha 0.78 the backdrop darkens the level but still lets it show through, while the card
// colour below is almost opaque so text stays readable.
const glm::vec4 kDim{0.0F, 0.0F, 0.0F, 0.78F};
const glm::vec4 kCard{0.1F, 0.12F, 0.16F, 0.97F};
const glm::vec4 kGrey{0.3F, 0.33F, 0.38F, 1.0F};

/// A centred card on a dimmed full-screen panel (pause, results).
GameObject& Card(GameObject& panel, glm::vec2 size) {
  // The name "Card" matters: BuildAidSwitches and BuildModesPlayParts find the camera and pause
  // cards by it. Positions of a card's children count from its centre, with y upwards.
  GameObject& card = MakeImage(panel, "Card", {0, 0}, size, kCard);
  // The strip is 8 high and its centre lies 4 below the top edge, so it ends flush with the card.
  // For the camera card, 460 high, that is y = 230 - 4 = 226, covering 222 to 230.
  MakeDecor(card, "Accent", {0, size.y * 0.5F - 4.0F}, {size.x, 8.0F}, kAccentColor);
  return card;
}

/// The scheme and side choices: a caption and an icon per scheme button.
GameObject& ChoiceButton(GameObject& parent, const std::string& name, std::string caption,
                         glm::vec2 position, const std::string& icon) {
  // The button's name is also the stem of its children's names: "TiltBtn" gets "TiltBtnImage" and
  // "TiltBtnText". BuildPausePanel looks them up by those names, so the suffixes here and the
  // lookups there must change together.
  GameObject& button =
      MakeImage(parent, name, position, {130, 110}, kGrey, assets::play_sprites::kRounded);
  button.AddComponent<Button>();
  MakeDecor(button, name + "Image", {0, 16}, {56, 56}, kWhite, icon);
  MakeText(button, name + "Text", std::move(caption), {0, -34}, {130, 36}, 22);
  return button;
}

/// The two level-rating buttons and the rate button of a result panel.
void RatingRow(GameObject& card, PlayUI& ui, float y) {
  MakeText(card, "RateCaption", "DID YOU LIKE THIS LEVEL?", {-300, y}, {460, 40}, 26);
  GameObject& like = MakeButton(card, "LikeBtn", "", {30, y}, {100, 92}, kButtonColor);
  MakeDecor(like, "Icon", {0, 0}, {56, 56}, kWhite, assets::play_sprites::kThumbUp);
  GameObject& dislike = MakeButton(card, "DislikeBtn", "", {150, y}, {100, 92}, kDangerColor);
  MakeDecor(dislike, "Icon", {0, 0}, {56, 56}, kWhite, assets::play_sprites::kThumbDown);
  GameObject& rate = MakeButton(card, "RateUsBtn", "RATE US", {360, y}, {200, 92}, kLinkColor);
  // Relies on MakeButton giving each button a child "Text" with a Text component; neither lookup
  // is checked for null.
  rate.FindChild("Text")->GetComponent<Text>()->fontSize = 26;
  // Both thumbs call the same method, and only the string argument tells a like from a dislike.
  WireClick(like, ui, "LevelLikeOrDislikeFeedback", OpArg{std::string("like")});
  WireClick(dislike, ui, "LevelLikeOrDislikeFeedback", OpArg{std::string("dislike")});
  WireClick(rate, ui, "RateUs");
}

}  // namespace

// Builds the popup from a small table of sliders and hands its parts to the controls.
// CameraAdjustmentObj must already be set when this runs, because the button that opens the popup
// is wired only if it is found.
void BuildCameraPopup(GameObject& canvas, VehicleControlHandler& controls) {
  GameObject& popup = MakePanel(canvas, "CameraAdjustmentPopup", kDim, false);
  GameObject& card = Card(popup, {760, 460});
  MakeText(card, "Title", "<color=yellow>CAMERA</color>", {0, 180}, {700, 60}, 40);
  struct Row {
    const char* name;
    const char* caption;
    const char* text;
    float y;
    float min;
    float max;
    float value;
    // Points at the field of the controls that receives the object, so one loop can fill both sets
    // of fields.
    ObjectRef* slider;
    ObjectRef* label;
  };
  // The positions hold for the 460 high card. In a checkpoint level BuildAidSwitches makes it 220
  // taller and moves the rows up by 110, so DISTANCE goes from 80 to 190 and stays 150 below the
  // top edge.
  const Row rows[] = {
      {"CameraDistanceSlider", "DISTANCE", "CameraDistanceText", 80, 3.0F, 60.0F, 7.5F,
       &controls.CameraDistanceSlider, &controls.CameraDistanceText},
      {"CameraHeightSlider", "HEIGHT", "CameraHeightText", -40, 0.5F, 15.0F, 1.5F,
       &controls.CameraHeightSlider, &controls.CameraHeightText},
  };
  for (const Row& row : rows) {
    GameObject& caption = MakeText(card, std::string(row.name) + "Caption", row.caption,
                                   {-250, row.y}, {200, 50}, 28);
    caption.GetComponent<Text>()->alignment = TextAnchor::MiddleLeft;
    GameObject& slider = MakeImage(card, row.name, {20, row.y}, {360, 88}, kGrey);
    auto& s = slider.AddComponent<Slider>();
    // The range goes in before the value, so the starting value is set against the row's own
    // limits and not the slider's defaults. It is set without notifying, as building the popup is
    // not a change made by the player.
    s.minValue = row.min;
    s.maxValue = row.max;
    s.SetValueWithoutNotify(row.value);
    *row.slider = slider;
    // The label is formatted from the same number as the slider, so the two agree before the
    // slider is first moved.
    GameObject& value = MakeText(card, row.text, VehicleControlHandler::MetersText(row.value),
                                 {290, row.y}, {200, 50}, 28);
    *row.label = value;
  }
  // BuildAidSwitches recognises "ResetCameraBtn" and "CloseCameraBtn" by name and moves them down
  // while the other children move up: from -170 to -280, still 60 above the bottom edge. Under
  // another name a button would move up with the rows.
  GameObject& reset =
      MakeButton(card, "ResetCameraBtn", "RESET", {-150, -170}, {240, 96}, kLinkColor);
  WireClick(reset, controls, "ResetCameraValues");
  GameObject& close =
      MakeButton(card, "CloseCameraBtn", "DONE", {150, -170}, {240, 96}, kButtonColor);
  WireShow(close, popup, false);
  controls.CameraAdjustmentPopup = popup;
  // Opening takes two actions on one button: showing the popup and calling
  // CameraAdjustmentPopupSetup on the controls. Without the button the popup is still built and
  // stored, but nothing here opens it.
  if (GameObject* open = controls.CameraAdjustmentObj.get()) {
    WireShow(*open, popup, true);
    WireClick(*open, controls, "CameraAdjustmentPopupSetup");
  }
}

// Steering choices go to the vehicle controls, while difficulty and navigation go to PlayUI. The
// panel itself is stored in ui.PausePanel; the return value is the RESUME button.
GameObject& BuildPausePanel(GameObject& canvas, PlayUI& ui, VehicleControlHandler& controls) {
  GameObject& panel = MakePanel(canvas, "PausePanel", kDim, false);
  ui.PausePanel = panel;
  // The big banner of slot 1 sits in the middle of the screen: the choices go round it.
  GameObject& card = Card(panel, {1200, 660});
  MakeText(card, "Title", "<color=yellow>PAUSED</color>", {0, 262}, {800, 70}, 52);

  MakeText(card, "ControlsCaption", "STEERING", {-360, 190}, {420, 40}, 26);
  GameObject& arrows =
      ChoiceButton(card, "ArrowsBtn", "ARROWS", {-500, 110}, assets::play_sprites::kArrowLeft);
  GameObject& wheel =
      ChoiceButton(card, "SteeringBtn", "WHEEL", {-360, 110}, assets::play_sprites::kWheel);
  GameObject& tilt =
      ChoiceButton(card, "TiltBtn", "TILT", {-220, 110}, assets::play_sprites::kTilt);
  // The argument is the scheme's key, not its caption: the button that reads WHEEL passes
  // "Steering".
  WireClick(arrows, controls, "SetVehicleControl", OpArg{std::string("Arrows")});
  WireClick(wheel, controls, "SetVehicleControl", OpArg{std::string("Steering")});
  WireClick(tilt, controls, "SetVehicleControl", OpArg{std::string("Tilt")});
  controls.ArrowsBtn = arrows;
  controls.ArrowsBtnText = arrows.FindChild("ArrowsBtnText");
  controls.ArrowsBtnImage = arrows.FindChild("ArrowsBtnImage");
  controls.SteeringBtn = wheel;
  controls.SteeringBtnText = wheel.FindChild("SteeringBtnText");
  controls.SteeringBtnImage = wheel.FindChild("SteeringBtnImage");
  controls.TiltBtn = tilt;
  controls.TiltBtnText = tilt.FindChild("TiltBtnText");
  controls.TiltBtnImage = tilt.FindChild("TiltBtnImage");

  MakeText(card, "SideCaption", "STEER ON THE", {340, 190}, {400, 40}, 26);
  // The side buttons need labels with names of their own for the controls' text fields, so each is
  // made with an empty caption, gets a separate label, and has its built-in "Text" child switched
  // off.
  GameObject& leftSide = MakeButton(card, "LeftSideBtn", "", {265, 110}, {150, 110}, kGrey);
  GameObject& leftText = MakeText(leftSide, "LeftSideBtnText", "LEFT", {0, 0}, {150, 110}, 30);
  leftSide.FindChild("Text")->SetActive(false);
  GameObject& rightSide = MakeButton(card, "RightSideBtn", "", {425, 110}, {150, 110}, kGrey);
  GameObject& rightText = MakeText(rightSide, "RightSideBtnText", "RIGHT", {0, 0}, {150, 110}, 30);
  rightSide.FindChild("Text")->SetActive(false);
  WireClick(leftSide, controls, "ChangeControlSide", OpArg{std::string("Left")});
  WireClick(rightSide, controls, "ChangeControlSide", OpArg{std::string("Right")});
  controls.LeftSideBtn = leftSide;
  controls.RightSideBtn = rightSide;
  controls.LeftSideBtnText = leftText;
  controls.RightSideBtnText = rightText;

  // BuildModesPlayParts finds this caption, both buttons and the hint by name and lists them to be
  // disabled in checkpoint levels, which have no cargo. It skips a name it cannot find without
  // logging, so a renamed part would simply stay visible there.
  MakeText(card, "DifficultyCaption", "CARGO FROM THE NEXT START", {-360, -10}, {420, 40}, 24);
  GameObject& easy = MakeButton(card, "EasyBtn", "EASY", {-450, -80}, {170, 96}, kGrey);
  GameObject& hard = MakeButton(card, "HardBtn", "HARD", {-260, -80}, {170, 96}, kGrey);
  for (GameObject* b : {&easy, &hard}) {
    auto& outline = b->AddComponent<Outline>();
    outline.effectDistance = {5.0F, -5.0F};
    outline.effectColor = kWhite;
  }
  WireClick(easy, ui, "SetDifficultyMode", OpArg{std::string("Easy")});
  WireClick(hard, ui, "SetDifficultyMode", OpArg{std::string("Hard")});
  // The outline fields refer to the button objects that carry the Outline components, so these
  // assignments depend on the loop above having added one to each.
  ui.EasyModeOutline = easy;
  ui.HardModeOutline = hard;
  MakeText(card, "DifficultyHint", "<size=22>EASY: THE CARGO STAYS PUT\nHARD: IT CAN SHIFT</size>",
           {340, -40}, {400, 90}, 22);

  GameObject& home = MakeButton(card, "HomeBtn", "HOME", {-340, -230}, {260, 104}, kLinkColor);
  GameObject& restart =
      MakeButton(card, "RestartBtn", "RESTART", {0, -230}, {260, 104}, kLinkColor);
  GameObject& resume =
      MakeButton(card, "ResumeBtn", "RESUME", {340, -230}, {260, 104}, kButtonColor);
  WireClick(home, ui, "OnHome");
  WireClick(restart, ui, "OnRestart");
  WireClick(resume, ui, "OnResume");
  return resume;
}

// Both result panels use the names "Card", "HomeBtn" and "RestartBtn", so a lookup by name has to
// start from the right panel. REPLAY and RETRY differ only in caption and place: both call
// OnRestart.
void BuildResultPanels(GameObject& canvas, PlayUI& ui) {
  // Buttons go either side of the big banner of slot 1 in the middle of the screen.
  GameObject& complete = MakePanel(canvas, "LevelCompletePanel", kDim, false);
  GameObject& won = Card(complete, {1200, 640});
  MakeText(won, "Title", "<color=lime>CONGRATULATIONS</color>", {0, 240}, {900, 80}, 56);
  MakeText(won, "Body", "<size=35>CARGO DELIVERED</size>", {0, 170}, {900, 50}, 35);
  // Buttons 260 wide centred at -420 and 420 end at -290 and 290, which leaves a strip 580 wide
  // free for the banner. Wider buttons or smaller offsets would eat into it.
  GameObject& home = MakeButton(won, "HomeBtn", "HOME", {-420, 40}, {260, 104}, kLinkColor);
  GameObject& restart =
      MakeButton(won, "RestartBtn", "REPLAY", {-420, -80}, {260, 104}, kLinkColor);
  GameObject& next =
      MakeButton(won, "NextLevelButton", "NEXT", {420, -20}, {260, 150}, kButtonColor);
  WireClick(home, ui, "OnHome");
  WireClick(restart, ui, "OnRestart");
  WireClick(next, ui, "OnNext");
  ui.NextLevelButton = next;
  RatingRow(won, ui, -230);
  ui.LevelCompletePanel = complete;

  GameObject& over = MakePanel(canvas, "GameOverPanel", kDim, false);
  GameObject& lost = Card(over, {1200, 640});
  MakeText(lost, "Title", "<color=red>LEVEL FAILED</color>", {0, 240}, {900, 80}, 56);
  MakeText(lost, "Body", "<size=35>THE TRUCK DID NOT MAKE IT</size>", {0, 170}, {900, 50}, 35);
  GameObject& overHome = MakeButton(lost, "HomeBtn", "HOME", {-420, -20}, {260, 104}, kLinkColor);
  GameObject& retry = MakeButton(lost, "RestartBtn", "RETRY", {420, -20}, {260, 150}, kButtonColor);
  WireClick(overHome, ui, "OnHome");
  WireClick(retry, ui, "OnRestart");
  RatingRow(lost, ui, -230);
  // An extra line for a level lost on time, kept inactive until something switches it on through
  // ui.GameOverPanelTrainingHolder. AddChild gives a bare object, so it needs its own
  // RectTransform; with the card's size, its children use the same coordinates as the card's.
  GameObject& training = lost.AddChild("GameOverPanelTrainingHolder");
  training.AddComponent<RectTransform>().sizeDelta = {1200, 640};
  MakeText(training, "Text", "<size=30>TIME IS UP</size>", {0, 135}, {900, 40}, 30);
  training.SetActive(false);
  ui.GameOverPanelTrainingHolder = training;
  ui.GameOverPanel = over;

  // Unlike the other panels it has no card and no buttons, only a message on the panel colour, so
  // the player cannot dismiss it.
  GameObject& loadingNext = MakePanel(canvas, "LoadingNextLevelPanel", kPanelColor, false);
  MakeText(loadingNext, "Text", "LOADING NEXT LEVEL...", {0, 0}, {900, 100}, 48);
  ui.LoadingNextLevelPanel = loadingNext;
}

// Builds the offer and, separately, the panel that reports on the ad. `uiObject` is the object
// handed to SkipLevel as its playUI reference, while `ui` receives the panels.
void BuildSkipPanels(GameObject& canvas, PlayUI& ui, GameObject& uiObject) {
  GameObject& popup = MakePanel(canvas, "SkipChallegnePopUp", kDim, false);
  GameObject& card = Card(popup, {900, 460});
  MakeText(card, "Title", "<color=yellow>SKIP THIS LEVEL?</color>", {0, 160}, {860, 70}, 48);
  MakeText(card, "Body", "<size=30>Watch an ad and this level counts as done.</size>", {0, 80},
           {860, 60}, 30);
  GameObject& countdown = MakeText(card, "CountDownText", "AD Starts In 05", {0, 0}, {860, 70}, 40);
  countdown.GetComponent<Text>()->color = kAccentColor;
  GameObject& no = MakeButton(card, "NoThanksBtn", "NO, THANKS", {0, -150}, {320, 100}, kLinkColor);
  // SkipLevel sits on the popup itself and gets its references here. NO, THANKS is wired to this
  // component and not to PlayUI, so the component has to exist before the click is wired.
  auto& skip = popup.AddComponent<SkipLevel>();
  skip.playUI = uiObject;
  skip.CountDownText = countdown;
  WireClick(no, skip, "NoThanks");
  ui.SkipChallegnePopUp = popup;

  GameObject& result = MakePanel(canvas, "AdForSkipLevelPanel", kDim, false);
  GameObject& resultCard = Card(result, {900, 320});
  // The status line starts empty and is reached through ui.AdStatus; the panel has no button of
  // its own.
  GameObject& status = MakeText(resultCard, "AdStatus", "", {0, 0}, {860, 200}, 36);
  ui.AdForSkipLevelPanel = result;
  ui.AdStatus = status;
}

}  // namespace bv
