#pragma once

#include <cstdint>

namespace bv {

class Component;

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

}  // namespace bv
