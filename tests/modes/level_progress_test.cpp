/*
 * Drives a level's chain of checkpoints directly, without the game binary, by reporting each one
 * as passed and looking at what is then shown, spawned or switched on. The fixture builds a small
 * level below a play handler; each test picks the mode, the number of checkpoints and which of
 * them have markers. Recording indicators and a hook on the pick effect capture the side effects.
 * Time is advanced by hand in frames, so the delayed switch of the indicators can be tested to
 * within a fraction of a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/approach_play_handler.h"
#include "modes/mode_level_progress.h"
#include "modes/training_mode_play_handler.h"
#include "modes/transform_handler.h"
#include "platform/engine/transform.h"
#include "tests/modes/modes_fixture.h"

namespace bv::test {
namespace {

/// Records the targets an approach indicator is given.
class RecordingIndicator final : public Component, public ApproachIndicator {
  BV_COMPONENT(RecordingIndicator)

 public:
  // Keeps the latest targets and counts the calls, so a test can tell "not yet" from "once" and
  // catch a repeated switch.
  void SetIndicatorTargets(GameObject* truckObject, GameObject* bay) override {
    ++calls;
    vehicle = truckObject;
    finalPoint = bay;
  }
  int calls = 0;
  GameObject* vehicle = nullptr;
  GameObject* finalPoint = nullptr;
};

// A copy of an effect's state when it was asked for. The position is in world space but the
// rotation is local, matching what the chain test compares.
struct Effect {
  glm::vec3 position;
  glm::quat rotation;
  bool active;
};

/// A level root under a play handler of mode T with `count` checkpoints; those in
/// `withMarker` carry a marker child.
class LevelProgress : public ModesFixture {
 protected:
  LevelProgress() {
    // Runs for each pick effect created. The object starts inactive, so finding it active later
    // proves that the code under test switched it on.
    engine.RegisterResource(ModeLevelProgress::kPickEffect, [this](GameObject& o) {
      o.SetActive(false);
      pending_.push_back(&o);
    });
    truck = &engine.CreateObject("Truck");
    // No test hands the truck to the handler or the progress, yet the indicators are expected to
    // receive it; the tag is what marks it as the player's.
    truck->SetTag("Player");
  }

  // Builds the level with the handler object inactive and activates it last, so that the
  // components find their references and checkpoints in place when they come alive. `withMarker`
  // needs at least `count` entries, as it is indexed without a check. The chosen progress type has
  // to belong to the handler's mode.
  template <typename Handler, typename Progress>
  Progress& Build(int count, std::vector<bool> withMarker) {
    handlerObject = &engine.CreateObject("Handler");
    handlerObject->SetActive(false);
    auto& handler = handlerObject->AddComponent<Handler>();
    // Training has no approach indicators, so this branch is compiled for the other modes alone.
    // The position indicator sits on a child of its holder and the angle one on the holder itself,
    // so both arrangements have to be found.
    if constexpr (std::is_base_of_v<ApproachPlayHandler, Handler>) {
      GameObject& positionHolder = handlerObject->AddChild("VehiclePositionHolder");
      positionHolder.SetActive(false);
      position = &positionHolder.AddChild("VehiclePosition").AddComponent<RecordingIndicator>();
      GameObject& angleHolder = handlerObject->AddChild("VehicleAngleHolder");
      angleHolder.SetActive(false);
      angle = &angleHolder.AddComponent<RecordingIndicator>();
      GameObject& marks = handlerObject->AddChild("VehiclePositionCheckboxHolder");
      marks.SetActive(false);
      handler.VehiclePositionHolder = positionHolder;
      handler.VehicleAngleHolder = angleHolder;
      handler.VehiclePositionCheckboxHolder = marks;
    }
    GameObject& root = handlerObject->AddChild("Level");
    auto& progress = root.AddComponent<Progress>();
    for (int i = 0; i < count; ++i) {
      GameObject& cp = root.AddChild("CP" + std::to_string(i));
      // The last checkpoint gets the final tag; with a count of 1 the sole checkpoint is the final
      // one.
      cp.SetTag(i + 1 == count ? "checkpointfinal" : "checkpoint");
      cp.local().position = {0.0F, 0.0F, 20.0F * static_cast<float>(i)};
      // All start hidden, so the first one showing after Build is the work of the progress
      // component.
      cp.SetActive(false);
      if (withMarker[static_cast<std::size_t>(i)]) {
        GameObject& marker = cp.AddChild("Marker");
        // With checkpoints 20 apart, the marker of the second one stands at (1, 2, 20) in the
        // world and is turned by 30 degrees. An effect placed at the checkpoint instead of its
        // marker would be noticed.
        marker.local().position = {1.0F, 2.0F, 0.0F};
        marker.local().rotation = QuatFromEulerDegrees({0.0F, 30.0F * static_cast<float>(i), 0.0F});
        marker.AddComponent<TransformHandler>();
      }
      progress.Checkpoints.push_back(cp);
      checkpoints.push_back(&cp);
    }
    handlerObject->SetActive(true);
    return progress;
  }

  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (const GameObject* cp : checkpoints) {
      out.push_back(cp->activeSelf());
    }
    return out;
  }
  // Lists the effects in the order they were created. It reads through plain pointers, so it may
  // be called only while those objects still exist.
  std::vector<Effect> Effects() const {
    std::vector<Effect> out;
    for (GameObject* o : pending_) {
      out.push_back({o->WorldPosition(), o->local().rotation, o->activeSelf()});
    }
    return out;
  }

  GameObject* truck = nullptr;
  GameObject* handlerObject = nullptr;
  RecordingIndicator* position = nullptr;
  RecordingIndicator* angle = nullptr;
  std::vector<GameObject*> checkpoints;

 private:
  std::vector<GameObject*> pending_;
};

TEST_F(LevelProgress, ChainAdvancesInOrderWithTheEffectAtEachPassedMarkerButTheLast) {
  auto& progress = Build<TrainingModePlayHandler, TrainingModeLevelProgress>(3, {true, true, true});
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));

  progress.OnCheckpointPicked();
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
  ASSERT_EQ(Effects().size(), 1U);
  EXPECT_TRUE(Effects()[0].active);
  EXPECT_FLOAT_EQ(Effects()[0].position.x, 1.0F);
  EXPECT_FLOAT_EQ(Effects()[0].position.y, 2.0F);
  EXPECT_FLOAT_EQ(Effects()[0].position.z, 0.0F);
  EXPECT_FALSE(progress.IsLevelCompleted());

  progress.OnCheckpointPicked();
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
  ASSERT_EQ(Effects().size(), 2U);
  EXPECT_FLOAT_EQ(Effects()[1].position.z, 20.0F);
  // The effect takes the marker's own (local) rotation.
  EXPECT_NEAR(EulerDegreesFromQuat(Effects()[1].rotation).y, 30.0F, 1e-3F);
  EXPECT_FALSE(progress.IsLevelCompleted());

  progress.OnCheckpointPicked();
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Effects().size(), 2U) << "passing the final checkpoint spawns no effect";
  EXPECT_EQ(progress.currentCheckpoint, 3);
  EXPECT_TRUE(progress.IsLevelCompleted());

  // A stray report after the end changes nothing.
  progress.OnCheckpointPicked();
  EXPECT_EQ(progress.currentCheckpoint, 3);
  EXPECT_TRUE(progress.IsLevelCompleted());
}

// The chain advances past the bare first checkpoint as usual; the single effect at the end belongs
// to the second one, which has a marker.
TEST_F(LevelProgress, CheckpointWithoutMarkerGetsNoEffectAndNoTilt) {
  auto& progress =
      Build<TrainingModePlayHandler, TrainingModeLevelProgress>(3, {false, true, true});
  progress.SetCheckpointsView(90.0F);
  progress.OnCheckpointPicked();
  EXPECT_TRUE(Effects().empty());
  EXPECT_EQ(checkpoints[0]->FindChild("Marker"), nullptr);
  progress.OnCheckpointPicked();
  EXPECT_EQ(Effects().size(), 1U);
}

TEST_F(LevelProgress, LevelNeedingTheTrailerIsCompleteOnlyOnceItIsAttached) {
  auto& progress = Build<TrainingModePlayHandler, TrainingModeLevelProgress>(2, {false, false});
  progress.HasTrailer = true;
  progress.OnCheckpointPicked();
  progress.OnCheckpointPicked();
  // Both conditions are needed and are looked at on each call: the chain is at its end here, and
  // attaching the trailer afterwards completes the level without another report.
  EXPECT_FALSE(progress.IsLevelCompleted());
  progress.IsTrailerAttached = true;
  EXPECT_TRUE(progress.IsLevelCompleted());
}

TEST_F(LevelProgress, MarkersTiltWhetherShownOrHiddenSoTheNextOneAlreadyLiesFlat) {
  auto& progress = Build<TrainingModePlayHandler, TrainingModeLevelProgress>(3, {true, true, true});
  for (GameObject* cp : checkpoints) {
    // Odd y and z angles show that tilting replaces x alone: (0, 40, 10) becomes (90, 40, 10) and
    // later goes back. The comparison is between whole rotations, since one orientation can be
    // written as different Euler angles.
    cp->FindChild("Marker")->local().rotation = QuatFromEulerDegrees({0.0F, 40.0F, 10.0F});
  }
  // Through the handler, as the level controller does after a camera change.
  handlerObject->GetComponent<TrainingModePlayHandler>()->OnCameraChange(90.0F);
  progress.OnCheckpointPicked();
  for (GameObject* cp : checkpoints) {
    EXPECT_LT(DegreesFrom(cp->FindChild("Marker")->local().rotation, {90.0F, 40.0F, 10.0F}), 0.01F)
        << cp->name();
  }
  progress.SetCheckpointsView(0.0F);
  EXPECT_LT(
      DegreesFrom(checkpoints[2]->FindChild("Marker")->local().rotation, {0.0F, 40.0F, 10.0F}),
      0.01F);
}

TEST_F(LevelProgress, FinalApproachIndicatorsSwitchOnWhenTheFinalCheckpointIsNext) {
  auto& progress =
      Build<ParkingModePlayHandler, ParkingModeLevelProgress>(3, {false, false, false});
  auto* handler = handlerObject->GetComponent<ParkingModePlayHandler>();
  EXPECT_EQ(progress.parkingModePlayHandler.get(), handlerObject);
  progress.OnCheckpointPicked();
  EXPECT_FALSE(handler->VehiclePositionHolder->activeSelf());
  EXPECT_EQ(position->calls, 0);

  // Passing the second of three makes the final one next, so the holders appear and the targets
  // are handed over now, not when the bay is reached.
  progress.OnCheckpointPicked();
  EXPECT_TRUE(handler->VehiclePositionHolder->activeSelf());
  EXPECT_TRUE(handler->VehicleAngleHolder->activeSelf());
  EXPECT_TRUE(handler->VehiclePositionCheckboxHolder->activeSelf());
  EXPECT_EQ(position->calls, 1);
  EXPECT_EQ(position->vehicle, truck);
  EXPECT_EQ(position->finalPoint, checkpoints[2]);
  EXPECT_EQ(angle->vehicle, truck);

  progress.OnCheckpointPicked();
  EXPECT_EQ(position->calls, 1) << "passing the final checkpoint does not switch them again";
}

TEST_F(LevelProgress,
       SingleCheckpointSwitchesTheIndicatorsAfterTenGameSecondsInAdvancedTrainingOnly) {
  auto& adv = Build<AdvTrainingModePlayHandler, AdvTrainingModeLevelProgress>(1, {false});
  EXPECT_EQ(adv.advtrainingModePlayHandler.get(), handlerObject);
  // The 39 frames stop at 9.75 s. The 20 paused frames add 5 real seconds but just 0.0005 s of
  // game time, and two more frames at normal speed bring it to about 10.25 s. A delay on real time
  // would have fired during the pause.
  Frames(39, 0.25);  // 9.75 s
  EXPECT_EQ(position->calls, 0);
  // Paused, the game clock all but stops: the delay waits for play to go on.
  engine.SetTimeScale(1e-4);
  Frames(20, 0.25);
  EXPECT_EQ(position->calls, 0);
  engine.SetTimeScale(1.0);
  Frames(2, 0.25);
  EXPECT_EQ(position->calls, 1);
  EXPECT_EQ(position->finalPoint, checkpoints[0]);
  // Another 20 s, enough for a repeating timer to fire again.
  Frames(80, 0.25);
  EXPECT_EQ(position->calls, 1);
}

TEST_F(LevelProgress, SingleCheckpointParkingLevelNeverShowsTheIndicators) {
  Build<ParkingModePlayHandler, ParkingModeLevelProgress>(1, {false});
  // Fifteen seconds, well past the delay that switches the indicators in advanced training.
  Frames(60, 0.25);
  EXPECT_EQ(position->calls, 0);
  EXPECT_FALSE(handlerObject->FindChild("VehiclePositionHolder")->activeSelf());
}

}  // namespace
}  // namespace bv::test
