/*
 * Switches a diversion on, then writes the state of each arrow from its flag, so a second call
 * leaves nothing of an earlier choice.
 */
#include "route/road_direction.h"

#include <array>
#include <utility>

#include "platform/engine/log.h"

namespace bv {

void RoadDirection::SetUpLevelDirection() const {
  GameObject* diversion = Diversion.get();
  if (diversion == nullptr) {
    LogError("guidance", "a road direction has no diversion");
    return;
  }
  diversion->SetActive(true);
  const std::array<std::pair<const char*, bool>, 4> arrows{
      {{"Xp", xp}, {"Xn", xn}, {"Zp", zp}, {"Zn", zn}}};
  // With only xp set, Xp is shown and the other three are hidden.
  for (const auto& [name, shown] : arrows) {
    if (GameObject* arrow = diversion->FindChild(name)) {
      arrow->SetActive(shown);
    } else {
      LogError("guidance", "diversion '" + diversion->name() + "' has no arrow " + name);
    }
  }
}

}  // namespace bv
