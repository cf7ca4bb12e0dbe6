#pragma once

#include <vector>

#include "core/level_data.h"
#include "platform/engine/object_ref.h"

namespace bv {

/// The route levels in order (the record at index n − 1 is level n) and the trucks of the
/// level-selection stage, each named after a truck value and carrying a MyCargo.
class LevelsManager : public Component {
  BV_COMPONENT(LevelsManager)

 public:
  std::vector<LevelData> _LevelsData;
  std::vector<ObjectRef> Trucks;

  /// Shows or hides the stage truck and cargo item of route level `levelnumber` (1-based).
  /// A number outside the catalogue is logged and changes nothing.
  void LevelDataHideOrDisplay(int levelnumber, bool IsDisplay);
};

}  // namespace bv
