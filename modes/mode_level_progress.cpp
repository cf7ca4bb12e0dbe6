/*
 * Runs a level's chain of checkpoints. OnCheckpointPicked moves currentCheckpoint on and swaps
 * which checkpoint object is active; when the last one comes up, it passes that object to the
 * mode's play handler, reached through the virtual ApproachHandler. The advanced training and
 * parking versions look that handler up among their parents in Awake, after the base Awake; where
 * ApproachHandler gives null, the step is skipped. IsLevelCompleted judges by the same index.
 */
#include "modes/mode_level_progress.h"

#include "modes/approach_play_handler.h"
#include "modes/transform_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"

namespace bv {
namespace {

// Inactive children are searched as well, so a marker is found even while its checkpoint is
// hidden.
TransformHandler* MarkerOf(GameObject* checkpoint) {
  return checkpoint != nullptr
             ? checkpoint->GetComponentInChildren<TransformHandler>(/*includeInactive=*/true)
             : nullptr;
}

}  // namespace

AudioSource* ModeLevelProgress::audioSource() const {
  return audioSourceId_ != 0 ? dynamic_cast<AudioSource*>(engine().ComponentById(audioSourceId_))
                             : nullptr;
}

void ModeLevelProgress::Awake() {
  if (!Checkpoints.empty()) {
    // The later checkpoints are not hidden here, so they have to start inactive for one to show at
    // a time.
    if (GameObject* first = Checkpoints.front().get()) {
      first->SetActive(true);
    }
  } else {
    LogError("modes", gameObject().name() + ": a level without checkpoints cannot be finished");
  }
  AudioSource* source = gameObject().GetComponent<AudioSource>();
  audioSourceId_ = source != nullptr ? source->id() : 0;
}

void ModeLevelProgress::OnCheckpointPicked() {
  const auto count = static_cast<std::int32_t>(Checkpoints.size());
  GameObject* marker = nullptr;
  if (currentCheckpoint < count) {
    GameObject* passed = Checkpoints[static_cast<std::size_t>(currentCheckpoint)].get();
    // Taken before the index moves on, because the effect below belongs at the passed checkpoint,
    // not the next.
    if (TransformHandler* handler = MarkerOf(passed)) {
      marker = &handler->gameObject();
    }
    if (passed != nullptr) {
      passed->SetActive(false);
    }
    // Counts up even when the entry's object is missing, so a gap in the list does not hold the
    // index back.
    ++currentCheckpoint;
  }
  // After the last pick the index equals the count: nothing is shown or spawned, but the sound
  // below still plays.
  if (currentCheckpoint < count) {
    if (GameObject* next = Checkpoints[static_cast<std::size_t>(currentCheckpoint)].get()) {
      next->SetActive(true);
    }
    if (marker != nullptr) {
      if (GameObject* effect = engine().Instantiate(kPickEffect, nullptr, marker->WorldPosition(),
                                                    marker->local().rotation)) {
        effect->SetActive(true);
      }
    }
    // With 4 checkpoints this holds after the third pick, when the index becomes 3.
    if (currentCheckpoint == count - 1) {
      if (ApproachPlayHandler* handler = ApproachHandler()) {
        if (GameObject* final = Checkpoints.back().get()) {
          handler->SetLevelCompleteConditions(*final);
        }
      }
    }
  }
  if (AudioSource* source = audioSource()) {
    source->Play();
  }
}

bool ModeLevelProgress::IsLevelCompleted() const {
  return currentCheckpoint >= static_cast<std::int32_t>(Checkpoints.size()) &&
         (!HasTrailer || IsTrailerAttached);
}

void ModeLevelProgress::SetCheckpointsView(float angle) {
  for (const ObjectRef& checkpoint : Checkpoints) {
    GameObject* o = checkpoint.get();
    if (o == nullptr) {
      continue;
    }
    std::vector<TransformHandler*> markers;
    // Hidden markers are turned too, so a checkpoint shown later already has the right angle.
    o->GetComponentsInChildren<TransformHandler>(markers, /*includeInactive=*/true);
    for (TransformHandler* marker : markers) {
      marker->SetRotation(angle);
    }
  }
}

void AdvTrainingModeLevelProgress::Awake() {
  ModeLevelProgress::Awake();
  auto* handler = gameObject().GetComponentInParent<AdvTrainingModePlayHandler>();
  advtrainingModePlayHandler = handler != nullptr ? &handler->gameObject() : nullptr;
  // A lone checkpoint takes the index straight from 0 to 1, past the last-checkpoint step in
  // OnCheckpointPicked, so a delayed call does that step instead.
  if (Checkpoints.size() == 1) {
    Invoke("HandleOnlyOneCheckpoint", kSingleCheckpointDelay,
           [this] { HandleOnlyOneCheckpoint(); });
  }
}

void AdvTrainingModeLevelProgress::HandleOnlyOneCheckpoint() {
  ApproachPlayHandler* handler = ApproachHandler();
  GameObject* last = Checkpoints.empty() ? nullptr : Checkpoints.back().get();
  if (handler != nullptr && last != nullptr) {
    handler->SetLevelCompleteConditions(*last);
  }
}

ApproachPlayHandler* AdvTrainingModeLevelProgress::ApproachHandler() const {
  GameObject* o = advtrainingModePlayHandler.get();
  return o != nullptr ? o->GetComponent<AdvTrainingModePlayHandler>() : nullptr;
}

void ParkingModeLevelProgress::Awake() {
  ModeLevelProgress::Awake();
  auto* handler = gameObject().GetComponentInParent<ParkingModePlayHandler>();
  // Kept as an object reference; ApproachHandler fetches the component from it again on each call.
  parkingModePlayHandler = handler != nullptr ? &handler->gameObject() : nullptr;
}

ApproachPlayHandler* ParkingModeLevelProgress::ApproachHandler() const {
  GameObject* o = parkingModePlayHandler.get();
  return o != nullptr ? o->GetComponent<ParkingModePlayHandler>() : nullptr;
}

}  // namespace bv
