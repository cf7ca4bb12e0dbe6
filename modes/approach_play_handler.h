#pragma once

#include "modes/mode_play_handler.h"

namespace bv {

/// A play handler whose final checkpoint is a parking bay (advanced training and parking):
/// when the final checkpoint becomes the next one it switches on the final-approach
/// indicators (sideways position against the bay, heading) and the yes/no marks that the
/// truck sets while it stands in the bay.
class ApproachPlayHandler : public ModePlayHandler {
 public:
  /// Holders of the position indicator (a VehiclePosition) and the angle indicator (a
  /// VehicleAngle), found on the holder or below it.
  ObjectRef VehiclePositionHolder;
  ObjectRef VehicleAngleHolder;
  ObjectRef VehiclePositionCheckboxHolder;
  ObjectRef VehicleAngleCheckboxHolder;
  /// The four marks; the truck switches them.
  ObjectRef vehiclePositionCheckboxNo;
  ObjectRef vehiclePositionCheckboxYes;
  ObjectRef vehicleAngleCheckboxNo;
  ObjectRef vehicleAngleCheckboxYes;

  /// Shows the indicators aimed at the truck (tag "Player") and `finalCheckpoint`.
  void SetLevelCompleteConditions(GameObject& finalCheckpoint);
};

/// The play handler of the advanced training ("current_advtraining_level").
class AdvTrainingModePlayHandler final : public ApproachPlayHandler {
  BV_COMPONENT(AdvTrainingModePlayHandler)

 public:
  ObjectRef AdvTrainingPlayBtn;
  ObjectRef AdvTrainingMapHolder;

  ObjectRef& PlayBtn() override { return AdvTrainingPlayBtn; }
  ObjectRef& MapHolder() override { return AdvTrainingMapHolder; }
  modes::ModeKeys Keys() const override { return modes::kAdvTrainingKeys; }
};

/// The play handler of the parallel parking ("current_parking_level").
class ParkingModePlayHandler final : public ApproachPlayHandler {
  BV_COMPONENT(ParkingModePlayHandler)

 public:
  ObjectRef ParkingPlayBtn;
  ObjectRef ParkingMapHolder;

  ObjectRef& PlayBtn() override { return ParkingPlayBtn; }
  ObjectRef& MapHolder() override { return ParkingMapHolder; }
  modes::ModeKeys Keys() const override { return modes::kParkingKeys; }
};

}  // namespace bv
