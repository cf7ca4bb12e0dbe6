#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace bv {

class Component;
class GameObject;
struct Material;

/// A checkpoint mode's level handler as the level controller sees it (training, parking and
/// advanced training). The modes put a component that also derives from this on each
/// handler object of the level scene; the controller finds it there.
class CheckpointLevelHandler {
 public:
  virtual ~CheckpointLevelHandler() = default;
  /// Builds the current level (checkpoints, trailers, times).
  virtual void SetupLevel() = 0;
  /// Seconds on the countdown of the current level.
  virtual std::int32_t GetCurrentLevelTime() const = 0;
  /// 1-based level being played, and how many levels the mode has.
  virtual std::int32_t CurrentLevel() const = 0;
  virtual std::int32_t NumberOfLevels() const = 0;
  /// The camera view changed; `angle` is 90 for the top-down view, else 0 (degrees).
  virtual void OnCameraChange(float angle) = 0;
};

/// The truck of the checkpoint modes as the level controller sees it: told who controls
/// the level right after it is created.
class CheckpointTruck {
 public:
  virtual ~CheckpointTruck() = default;
  virtual void SetupVehicle(Component& levelController) = 0;
};

/// The level controller as the checkpoint modes' truck and aids see it (the controller
/// lives in another folder; the truck is handed it at setup, the aids find it on the object
/// their field names).
class CheckpointLevelController {
 public:
  virtual ~CheckpointLevelController() = default;
  /// The level is done: completion panel after its sound, progress and interstitial.
  virtual void OnLevelComplete() = 0;
  /// The truck stopped in the final checkpoint without what the level asks for (a trailer):
  /// the guarded failure steps (engine off, driving interface hidden, failure sound, then
  /// the skip offer or the failure panel). False when the run was already over or failed.
  virtual bool OnCheckpointLevelFailed() = 0;
  /// Completed, failed or skipped: the truck's final checkpoint no longer acts.
  virtual bool IsRunOver() const = 0;
  /// Writes `text` into the instruction box of the checkpoint modes.
  virtual void ShowModeInstruction(const std::string& text) = 0;
  /// The brake-light material that the brake pedal colours (null when the level has none).
  virtual std::shared_ptr<Material> BrakeLightMaterial() const = 0;
};

/// An on-screen final-approach indicator (the sideways position marker, the heading arrow)
/// as the checkpoint modes switch it on: it follows `vehicle`, and the position marker
/// measures its offset from `finalPoint` (the heading arrow ignores it).
class ApproachIndicator {
 public:
  virtual ~ApproachIndicator() = default;
  virtual void SetIndicatorTargets(GameObject* vehicle, GameObject* finalPoint) = 0;
};

}  // namespace bv
