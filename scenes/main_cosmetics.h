#pragma once

#include <vector>

namespace bv {

class Engine;
class GameObject;
class Scene;
struct MainShowroom;

/// The truck cosmetics of the menu: the flag, steering-wheel and eagle buttons on the main
/// panel, their list and unlock popups and result messages on the canvas, and the three
/// managers ("FlagManager", "SteeringWheelManager", "EagleManager") on always-active roots.
struct MainCosmetics {
  /// The popups' back controls, topmost first, for the menu's Esc key.
  std::vector<GameObject*> backButtons;
};

MainCosmetics BuildMainCosmetics(Engine& engine, Scene& scene, GameObject& canvas,
                                 GameObject& mainPanel, const MainShowroom& room);

/// Registers the managers' bound operations and the cosmetic icons.
void RegisterMainCosmetics(Engine& engine);

}  // namespace bv
