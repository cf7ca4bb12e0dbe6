#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/engine.h"

namespace bv {

/// The game-state object that outlives scene loads: what to play next, the mode, and the
/// flags that steer the menu and guard the end of a run. Its creation writes the
/// first-run values of the main settings.
class GameManager final : public Component {
  BV_COMPONENT(GameManager)

 public:
  // Shared state: one copy for the program, never stored, never reset by a scene load.
  static std::int32_t LevelToPlay;
  static std::int32_t TotalLevels;
  static std::int32_t LevelTime;
  static bool FromNext;
  static bool FirstPlay;
  static bool IsGameOverCalled;
  static std::string Truck;
  static std::string CargoItemName;
  static std::string StartingPos;
  static std::string FinalPoint;

  /// The game mode of the level to play: "brimvalemode", "trainingmode", "parkingmode",
  /// "advtrainingmode", or "None" before a mode was chosen.
  std::string CurrentMode = "None";

  /// The one game-state object; creates an object named "GameManager" in the active scene
  /// when none exists.
  static GameManager& Instance(Engine& engine);
  /// The existing object, or null.
  static GameManager* Existing() { return instance; }

  /// Puts the shared state back to its program-start values (tests start fresh runs).
  static void ResetSharedStateForNewRun();

  void Awake() override;
  void OnDestroy() override;

 private:
  static GameManager* instance;
};

}  // namespace bv
