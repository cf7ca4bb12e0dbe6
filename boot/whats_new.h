#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

/// The one-time notice of what is new in this update ("WhatsNewInThisUpdate"): the play
/// button is offered after 4 game seconds; pressing it waits 1 s, shows the special
/// interstitial, waits 1 s more and loads "Loading".
class WhatsNew final : public Component {
  BV_COMPONENT(WhatsNew)

 public:
  static constexpr double kOfferAfterSeconds = 4.0;

  /// The play button, hidden until offered.
  ObjectRef PlayBtnObj;
  /// Shown while the button is not yet offered.
  ObjectRef WaitingObj;

  /// Play button. A second press while leaving is ignored (it would ask for a second
  /// interstitial on top of the first).
  void LoadNextScene();
  Task LoadNextScene_Co();

  void Start() override;

 private:
  void EnableAcceptBtn();
};

}  // namespace bv
