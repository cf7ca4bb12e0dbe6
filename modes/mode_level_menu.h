#pragma once

#include <cstdint>
#include <vector>

#include "modes/mode_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class OperationRegistry;

/// The level menu of a checkpoint mode in the main menu: one button per level in
/// `MyLevels` (button i is level i + 1, so the mode has MyLevels.size() levels), painted
/// from the stored count of open levels U, and storing the level C the player picks.
///
/// Each level button carries a Button and the children "levelcompleted", "currentlevel"
/// and "LevelLocked". Stored values outside 1..N (an edited store, a shorter level list)
/// are brought into range when the menu is created, so no button is painted past the end.
class ModeLevelMenu : public Component {
 public:
  std::vector<ObjectRef> MyLevels;

  /// Stores C = `levelNumber` (1-based); nothing else changes. A number outside the
  /// buttons is refused with a log line.
  void PlayLevelNumber(int levelNumber);
  /// Stores U = N and opens every button (the all-levels reward of the menu).
  void UnlockAllLevels();

  /// The number of levels N.
  std::int32_t LevelCount() const { return static_cast<std::int32_t>(MyLevels.size()); }
  const modes::ModeKeys& keys() const { return keys_; }

  void Awake() override;
  void Start() override;

 protected:
  explicit ModeLevelMenu(modes::ModeKeys keys) : keys_(keys) {}

 private:
  void Paint(int unlocked);

  modes::ModeKeys keys_;
};

/// Level menu of the truck driving training ("training_levels_completed",
/// "current_training_level").
class TrainingModeHandler final : public ModeLevelMenu {
  BV_COMPONENT(TrainingModeHandler)

 public:
  TrainingModeHandler() : ModeLevelMenu(modes::kTrainingKeys) {}
};

/// Level menu of the advanced training ("advtraining_levels_completed",
/// "current_advtraining_level").
class AdvTrainingModeHandler final : public ModeLevelMenu {
  BV_COMPONENT(AdvTrainingModeHandler)

 public:
  AdvTrainingModeHandler() : ModeLevelMenu(modes::kAdvTrainingKeys) {}
};

/// Level menu of the parallel parking ("parking_levels_completed", "current_parking_level").
class ParkingModeHandler final : public ModeLevelMenu {
  BV_COMPONENT(ParkingModeHandler)

 public:
  ParkingModeHandler() : ModeLevelMenu(modes::kParkingKeys) {}
};

void RegisterModeLevelMenuOperations(OperationRegistry& registry);

}  // namespace bv
