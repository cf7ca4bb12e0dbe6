#pragma once

#include <vector>

namespace bv {

class Engine;
class GameObject;
class PlayUI;
class Scene;
class VehicleControlHandler;

/// True when the game state asks the scene "Play" for a checkpoint mode ("trainingmode",
/// "parkingmode", "advtrainingmode"): the scene is then built without the route world and
/// its traffic.
bool IsCheckpointModeLevel(Engine& engine);

/// The checkpoint modes' part of the scene "Play": the three play handlers on the objects in
/// `ui`'s handler fields (with the levels of each mode from the content), their guide panels
/// on `canvas` (title, description, map, the play button with its waiting overlay, the
/// start-the-engine reminder, a way back to the menu), the final-approach indicators with
/// their yes/no marks on the driving interface, the reversing aids and their two switches
/// in the camera adjustment popup. Everything built here is added to `checkpointParts`, so a
/// route level removes it.
void BuildModesPlayParts(Engine& engine, Scene& scene, PlayUI& ui, GameObject& canvas,
                         VehicleControlHandler& controls,
                         std::vector<GameObject*>& checkpointParts);

}  // namespace bv
