/*
 * Steps a level through its driving instructions. When the tagged player object enters a zone, the
 * zone disables its own box and calls UpdateInstruction on the LevelInstructions found through its
 * parents, which hides the current zone, hands the text to the level controller and shows the next
 * zone. The shared state is currentInstruction, the index of the instruction to show next; Awake
 * spends the first step itself.
 */
#include "modes/level_instructions.h"

#include "core/checkpoint_mode.h"
#include "modes/mode_keys.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"

namespace bv {
namespace {

// The first component that casts to the controller wins; an empty reference or no match gives
// null, which the caller logs.
CheckpointLevelController* ControllerOn(const ObjectRef& object) {
  GameObject* o = object.get();
  if (o == nullptr) {
    return nullptr;
  }
  for (const auto& c : o->components()) {
    if (auto* controller = dynamic_cast<CheckpointLevelController*>(c.get())) {
      return controller;
    }
  }
  return nullptr;
}

// An index past the zone list is ignored, so 3 instructions with 2 zones never read out of bounds.
void ShowZone(const std::vector<ObjectRef>& zones, std::int32_t index, bool shown) {
  if (index >= 0 && static_cast<std::size_t>(index) < zones.size()) {
    if (GameObject* zone = zones[static_cast<std::size_t>(index)].get()) {
      zone->SetActive(shown);
    }
  }
}

}  // namespace

void LevelInstructions::Awake() {
  if (InstructionTriggers.size() < Instructions.size()) {
    LogError("modes", gameObject().name() + ": " + std::to_string(Instructions.size()) +
                          " instructions but only " + std::to_string(InstructionTriggers.size()) +
                          " zones; the last ones cannot be reached");
  }
  UpdateInstruction();
}

void LevelInstructions::UpdateInstruction() {
  const auto count = static_cast<std::int32_t>(Instructions.size());
  if (currentInstruction < 0 || currentInstruction >= count) {
    return;
  }
  ShowZone(InstructionTriggers, currentInstruction, false);
  if (CheckpointLevelController* controller = ControllerOn(playui)) {
    controller->ShowModeInstruction(Instructions[static_cast<std::size_t>(currentInstruction)]);
  } else {
    LogError("modes", gameObject().name() + ": no level controller to show the instruction");
  }
  // Moves on even when no controller was found. With 3 instructions the index stops at 3, where
  // the guard at the top returns.
  ++currentInstruction;
  if (currentInstruction < count) {
    ShowZone(InstructionTriggers, currentInstruction, true);
  }
}

BoxCollider* InstructionsTrigger::boxCollider() const {
  // Id 0 stands for no box found in Awake.
  return boxId_ != 0 ? dynamic_cast<BoxCollider*>(engine().ComponentById(boxId_)) : nullptr;
}

void InstructionsTrigger::Awake() {
  auto* box = gameObject().GetComponent<BoxCollider>();
  boxId_ = box != nullptr ? box->id() : 0;
}

void InstructionsTrigger::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag(modes::kPlayerTag)) {
    return;
  }
  if (BoxCollider* box = boxCollider()) {
    box->SetEnabled(false);
  }
  if (auto* instructions = gameObject().GetComponentInParent<LevelInstructions>()) {
    instructions->UpdateInstruction();
  }
}

}  // namespace bv
