#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "route/road_direction.h"

namespace bv {

/// A level's road guidance, on its set "LevelDirection (n)" under the level controller's
/// LevelsDirections root. When the level controller activates the set, every record is
/// applied in order.
class LevelsDirections : public Component {
  BV_COMPONENT(LevelsDirections)

 public:
  std::vector<RoadDirection> roadDirection;

  void Awake() override;
};

}  // namespace bv
