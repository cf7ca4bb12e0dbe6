/*
 * Turns on the final-approach display by showing each holder and aiming the indicator found inside
 * it at the truck and the final checkpoint; holders that are not set are passed over.
 */
#include "modes/approach_play_handler.h"

#include "modes/mode_keys.h"
#include "platform/engine/log.h"

namespace bv {
namespace {

// Takes the first match in the holder or below it; inactive objects are searched too, so an
// indicator still switched off is found.
ApproachIndicator* IndicatorIn(GameObject* holder) {
  if (holder == nullptr) {
    return nullptr;
  }
  std::vector<Component*> components;
  holder->GetComponentsInChildren<Component>(components, /*includeInactive=*/true);
  for (Component* c : components) {
    if (auto* indicator = dynamic_cast<ApproachIndicator*>(c)) {
      return indicator;
    }
  }
  return nullptr;
}

void Show(const ObjectRef& object) {
  if (GameObject* o = object.get()) {
    o->SetActive(true);
  }
}

}  // namespace

void ApproachPlayHandler::SetLevelCompleteConditions(GameObject& finalCheckpoint) {
  // A missing truck is only logged: the holders still show and the indicators get a null truck.
  GameObject* truck = engine().FindWithTag(modes::kPlayerTag);
  if (truck == nullptr) {
    LogError("modes", "final approach: no truck tagged \"Player\" to follow");
  }
  Show(VehiclePositionHolder);
  if (ApproachIndicator* position = IndicatorIn(VehiclePositionHolder.get())) {
    position->SetIndicatorTargets(truck, &finalCheckpoint);
  }
  Show(VehicleAngleHolder);
  if (ApproachIndicator* angle = IndicatorIn(VehicleAngleHolder.get())) {
    angle->SetIndicatorTargets(truck, &finalCheckpoint);
  }
  Show(VehiclePositionCheckboxHolder);
  Show(VehicleAngleCheckboxHolder);
}

}  // namespace bv
