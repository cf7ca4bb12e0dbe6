#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class ApproachPlayHandler;
class AudioSource;

/// The chain of checkpoints of one level, on its level root: only the next checkpoint is
/// shown; each pick hides it, shows the next, spawns the pick effect ("CheckpointPickedP")
/// at the passed checkpoint's marker and plays the pick sound. The level is completed once
/// every checkpoint is passed and, when the level asks for it, the trailer is attached.
class ModeLevelProgress : public Component {
 public:
  /// Name of the pick effect resource.
  static constexpr const char* kPickEffect = "CheckpointPickedP";

  /// The checkpoints in driving order; the last is the final checkpoint ("checkpointfinal").
  /// Each may carry a marker (TransformHandler) among its descendants.
  std::vector<ObjectRef> Checkpoints;
  /// The level is complete only with the trailer attached.
  bool HasTrailer = false;
  /// Set by the truck at the trailer pickup; never cleared.
  bool IsTrailerAttached = false;
  /// Index of the checkpoint to pass next; equals the number of checkpoints once all are.
  std::int32_t currentCheckpoint = 0;

  /// The component's own audio source (the pick sound), taken when it is created.
  AudioSource* audioSource() const;

  /// The truck passed the current checkpoint.
  void OnCheckpointPicked();
  bool IsLevelCompleted() const;
  /// Tilts every checkpoint marker, shown or hidden, to `angle` degrees about its X axis.
  void SetCheckpointsView(float angle);

  void Awake() override;

 protected:
  /// The handler whose final-approach indicators this level switches on (advanced training
  /// and parking), or null.
  virtual ApproachPlayHandler* ApproachHandler() const { return nullptr; }

 private:
  std::uint64_t audioSourceId_ = 0;
};

/// The checkpoint chain of a training level.
class TrainingModeLevelProgress final : public ModeLevelProgress {
  BV_COMPONENT(TrainingModeLevelProgress)
};

/// The checkpoint chain of an advanced training level. A level of a single checkpoint
/// switches the final-approach indicators on 10 game seconds after it is created.
class AdvTrainingModeLevelProgress final : public ModeLevelProgress {
  BV_COMPONENT(AdvTrainingModeLevelProgress)

 public:
  static constexpr double kSingleCheckpointDelay = 10.0;

  /// The mode's play handler, found among the parents when the component is created.
  ObjectRef advtrainingModePlayHandler;

  void Awake() override;

 protected:
  ApproachPlayHandler* ApproachHandler() const override;

 private:
  void HandleOnlyOneCheckpoint();
};

/// The checkpoint chain of a parking level.
class ParkingModeLevelProgress final : public ModeLevelProgress {
  BV_COMPONENT(ParkingModeLevelProgress)

 public:
  /// The mode's play handler, found among the parents when the component is created.
  ObjectRef parkingModePlayHandler;

  void Awake() override;

 protected:
  ApproachPlayHandler* ApproachHandler() const override;
};

}  // namespace bv
