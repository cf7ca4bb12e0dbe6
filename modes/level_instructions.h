#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class BoxCollider;

/// Step-by-step driving instructions of a level: instruction 0 shows at once, and each
/// instruction zone i (i >= 1) the truck enters shows instruction i. Zone 0 is only hidden.
class LevelInstructions final : public Component {
  BV_COMPONENT(LevelInstructions)

 public:
  /// The level controller's object (its instruction box gets the text).
  ObjectRef playui;
  std::vector<std::string> Instructions;
  /// Zone objects; entry i belongs to instruction i. Needs at least as many as Instructions.
  std::vector<ObjectRef> InstructionTriggers;
  std::int32_t currentInstruction = 0;

  /// Shows the next instruction and the zone that leads to the one after it. Past the last
  /// instruction it does nothing.
  void UpdateInstruction();

  void Awake() override;
};

/// An instruction zone: the first entry of the truck (tag "Player") switches its box off and
/// moves the LevelInstructions above it on by one.
class InstructionsTrigger final : public Component {
  BV_COMPONENT(InstructionsTrigger)

 public:
  /// Its own box trigger, taken when the component is created.
  BoxCollider* boxCollider() const;

  void Awake() override;
  void OnTriggerEnter(GameObject& other) override;

 private:
  std::uint64_t boxId_ = 0;
};

}  // namespace bv
