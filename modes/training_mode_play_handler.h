#pragma once

#include "modes/mode_play_handler.h"

namespace bv {

/// The play handler of the truck driving training ("current_training_level").
class TrainingModePlayHandler final : public ModePlayHandler {
  BV_COMPONENT(TrainingModePlayHandler)

 public:
  ObjectRef TrainingPlayBtn;
  ObjectRef TrainingMapHolder;

  ObjectRef& PlayBtn() override { return TrainingPlayBtn; }
  ObjectRef& MapHolder() override { return TrainingMapHolder; }
  modes::ModeKeys Keys() const override { return modes::kTrainingKeys; }
};

}  // namespace bv
