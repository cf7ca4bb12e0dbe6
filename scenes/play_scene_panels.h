#pragma once

namespace bv {

class GameObject;
class PlayUI;
class VehicleControlHandler;

// The panels over a level of the scene "Play", each built inactive on `canvas` and handed to
// the component fields that show them.

/// The camera adjustment popup "CameraAdjustmentPopup": distance and height sliders (metres),
/// reset and done. The driving interface's camera adjustment button (already built) opens it.
void BuildCameraPopup(GameObject& canvas, VehicleControlHandler& controls);

/// The pause panel "PausePanel": the steering scheme and side, the cargo difficulty of the
/// next start, home, restart and resume. Returns the resume button.
GameObject& BuildPausePanel(GameObject& canvas, PlayUI& ui, VehicleControlHandler& controls);

/// The end of a level: "LevelCompletePanel" and "GameOverPanel", each with the level-rating
/// row (the game-over panel also holds the checkpoint modes' "time is up"), and
/// "LoadingNextLevelPanel".
void BuildResultPanels(GameObject& canvas, PlayUI& ui);

/// The skip-level offer "SkipChallegnePopUp" with its countdown, run by a SkipLevel that
/// calls back the PlayUI on `uiObject`, and "AdForSkipLevelPanel" for the ad's result.
void BuildSkipPanels(GameObject& canvas, PlayUI& ui, GameObject& uiObject);

}  // namespace bv
