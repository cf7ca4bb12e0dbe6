#pragma once

#include "platform/engine/object_ref.h"

namespace bv {

/// One diversion of a level's road guidance: which of the junction's four arrows (its
/// children "Xp", "Xn", "Zp", "Zn", pointing along +X, -X, +Z, -Z of the world) it shows.
struct RoadDirection {
  ObjectRef Diversion;
  bool xp = false;
  bool xn = false;
  bool zp = false;
  bool zn = false;

  /// Activates the diversion and shows exactly the arrows whose flag is set. A missing
  /// diversion or arrow is logged and skipped.
  void SetUpLevelDirection() const;
};

}  // namespace bv
