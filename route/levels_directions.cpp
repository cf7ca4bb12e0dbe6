/*
 * Applies the level's road direction records in list order on waking.
 */
#include "route/levels_directions.h"

namespace bv {

void LevelsDirections::Awake() {
  for (const RoadDirection& record : roadDirection) {
    record.SetUpLevelDirection();
  }
}

}  // namespace bv
