#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

/// The one-time notice about advertising ("AboutAds"): the accept button is offered after
/// 4 game seconds; accepting leads on 2 game seconds later.
class AboutAdv final : public Component {
  BV_COMPONENT(AboutAdv)

 public:
  static constexpr double kOfferAfterSeconds = 4.0;
  static constexpr double kLeaveAfterSeconds = 2.0;

  /// The accept button, hidden until offered.
  ObjectRef AcceptBtnObj;
  /// Shown while the button is not yet offered.
  ObjectRef WaitingObj;

  /// Accept button.
  void AboutAdvReadAndProceed();

  void Start() override;

 private:
  void EnableAcceptBtn();
  void LoadNextScene();
};

}  // namespace bv
