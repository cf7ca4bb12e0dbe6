#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/checkpoint_mode.h"
#include "modes/mode_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class ModeLevelProgress;

/// What the three play handlers of the checkpoint modes share: they keep only the current
/// level's root in the training ground, fill the guide panel (title, description, map), give
/// the level's countdown and start point, enable the guide panel's play button 2 real
/// seconds after they start, and pass camera changes on to the checkpoint markers.
///
/// The current level C is read from the mode's key; an absent key reads 1 and a stored value
/// outside 1..N is brought into range and stored, so exactly one level root survives. The
/// same holds for the mode's open-level count U.
class ModePlayHandler : public Component, public CheckpointLevelHandler {
 public:
  /// Real seconds before the play button can be pressed.
  static constexpr double kPlayButtonWait = 2.0;

  /// Reminder to start the engine, shown on level 1.
  ObjectRef StartEngineWarning;
  /// Level roots in level order: root i holds level i + 1 (its checkpoints under their
  /// progress component and a child "VehiclePosition", the truck's start pose).
  std::vector<ObjectRef> MyLevels;
  /// Countdown of each level, seconds.
  std::vector<std::int32_t> LevelsTime;
  /// Objects holding the guide panel's title and description Texts.
  ObjectRef TitleText;
  ObjectRef DecText;
  std::vector<std::string> LevelsTitle;
  std::vector<std::string> LevelsDesc;
  /// 1-based level being played; set by SetupLevel.
  std::int32_t currentlevel = 0;

  /// The guide panel's play button (its last child is a waiting overlay) and the holder
  /// whose child i is level i + 1's map picture, under their per-mode names.
  virtual ObjectRef& PlayBtn() = 0;
  virtual ObjectRef& MapHolder() = 0;
  /// The mode's stored progress keys.
  virtual modes::ModeKeys Keys() const = 0;

  // CheckpointLevelHandler.
  void SetupLevel() override;
  std::int32_t GetCurrentLevelTime() const override;
  std::int32_t CurrentLevel() const override { return currentlevel; }
  std::int32_t NumberOfLevels() const override { return GetTotalLevels(); }
  /// Turns the current level's checkpoint markers (90 for the top-down view, 0 otherwise).
  void OnCameraChange(float angle) override;

  /// N, the number of level roots.
  std::int32_t GetTotalLevels() const { return static_cast<std::int32_t>(MyLevels.size()); }
  std::int32_t GetCurrentLevel() const { return currentlevel; }
  /// Sets the level and stores it under the mode's current-level key.
  void SetCurrentLevel(int levelnumber);
  /// The current level's root (null before SetupLevel or when it is missing).
  GameObject* GetCurrentLevelReference() const;
  /// The progress component below this handler, if any.
  ModeLevelProgress* LevelProgress() const;

  void Start() override;

 private:
  Task EnablePlayButtonCo();
};

}  // namespace bv
