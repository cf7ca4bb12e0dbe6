/*
 * Makes component methods reachable by type name and operation name through the registry. Two
 * templates hold what the play handlers and the progress components have in common, and
 * RegisterModesOperations applies them to each mode's types, then adds two single operations.
 */
#include "modes/modes_operations.h"

#include "modes/approach_play_handler.h"
#include "modes/level_instructions.h"
#include "modes/mode_level_progress.h"
#include "modes/training_mode_play_handler.h"
#include "modes/transform_handler.h"
#include "platform/engine/operations.h"

namespace bv {
namespace {

// Handler needs a kTypeName and these three methods, its own or inherited; a type lacking one does
// not compile.
template <typename Handler>
void RegisterPlayHandler(OperationRegistry& registry) {
  const std::string type(Handler::kTypeName);
  registry.Register(type, "SetupLevel", &Handler::SetupLevel);
  registry.Register(type, "SetCurrentLevel", &Handler::SetCurrentLevel);
  registry.Register(type, "OnCameraChange", &Handler::OnCameraChange);
}

template <typename Progress>
void RegisterProgress(OperationRegistry& registry) {
  const std::string type(Progress::kTypeName);
  registry.Register(type, "OnCheckpointPicked", &Progress::OnCheckpointPicked);
  registry.Register(type, "SetCheckpointsView", &Progress::SetCheckpointsView);
}

}  // namespace

void RegisterModesOperations(OperationRegistry& registry) {
  RegisterPlayHandler<TrainingModePlayHandler>(registry);
  RegisterPlayHandler<AdvTrainingModePlayHandler>(registry);
  RegisterPlayHandler<ParkingModePlayHandler>(registry);
  RegisterProgress<TrainingModeLevelProgress>(registry);
  RegisterProgress<AdvTrainingModeLevelProgress>(registry);
  RegisterProgress<ParkingModeLevelProgress>(registry);
  // The type name is spelled out here instead of coming from kTypeName, so renaming the class
  // means changing this string too.
  registry.Register("LevelInstructions", "UpdateInstruction",
                    &LevelInstructions::UpdateInstruction);
  registry.Register("TransformHandler", "SetRotation", &TransformHandler::SetRotation);
}

}  // namespace bv
