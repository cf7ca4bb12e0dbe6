#pragma once

#include "platform/engine/object_ref.h"

namespace bv {

/// The level number and countdown of the level about to start, on a checkpoint mode's guide
/// panel ("LEVEL 03", "03:00"). Reads the mode's play handler once it has set the level up.
class ModeLevelBadge final : public Component {
  BV_COMPONENT(ModeLevelBadge)

 public:
  /// The object carrying the mode's play handler.
  ObjectRef handler;
  /// Objects holding the two Texts.
  ObjectRef LevelText;
  ObjectRef TimeText;

  void Start() override;
};

}  // namespace bv
