#pragma once

#include <vector>

#include "platform/engine/engine.h"

namespace bv {

class MainUI;
class OperationRegistry;

/// What the menu scene wires to the checkpoint modes once its own popups exist.
struct MainModes {
  /// The back buttons of the three level menus (Esc taps the one on screen).
  std::vector<GameObject*> backButtons;
  /// The "unlock all levels" buttons of the level menus: they open the all-levels offer and
  /// go with it once every level is open.
  std::vector<GameObject*> unlockAllButtons;
};

/// The checkpoint modes in the menu "Main": on `mainPanel` the three mode button groups
/// (training open from the start with its "new" badge; advanced training and parking behind
/// one rewarded ad, announced once), on `canvas` the three level menus with one button per
/// level of content/checkpoint_levels.json (none, with a message, when it cannot be read:
/// the level scene has none then either) and the result panel of the unlock. Fills MainUI's
/// three level-menu fields.
MainModes BuildMainModes(Engine& engine, GameObject& canvas, GameObject& mainPanel, MainUI& ui);

/// Registers the mode unlocks' and the level menus' operations.
void RegisterMainModesOperations(OperationRegistry& registry);

}  // namespace bv
