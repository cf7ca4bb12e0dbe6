#pragma once

#include <vector>

#include "platform/engine/object_ref.h"

namespace bv {

class GameObject;
class Scene;

/// The 3-D side of the menu: the garage floor with its turntable, the seven route trucks
/// as display pieces (no physics), each with its night lights, and the level-selection
/// stage with the same trucks carrying every cargo of the catalogue.
struct MainShowroom {
  /// The display trucks in catalogue order, inactive.
  std::vector<ObjectRef> DisplayTrucks;
  /// Each display truck's headlight beam and lamps, inactive (shown at midnight).
  std::vector<ObjectRef> TruckLights;
  /// Each display truck's country flag ("Flag") and eagle ("MyEagle"), inactive.
  std::vector<ObjectRef> Flags;
  std::vector<ObjectRef> Eagles;
  /// Root "LevelsTrucks" (inactive) and its trucks, named after the truck values, each
  /// with a MyCargo whose holder has every cargo item inactive.
  ObjectRef LevelsTrucks;
  std::vector<ObjectRef> StageTrucks;
  ObjectRef MainCamera;
  /// Inactive; draws over MainCamera while active.
  ObjectRef LevelSelectionCamera;
  ObjectRef DirectionalLight;
};

/// Builds the garage, the display trucks on the turntable and the stage in `scene`.
MainShowroom BuildMainShowroom(Scene& scene);

}  // namespace bv
