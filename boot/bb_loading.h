#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class Button;
class Text;

/// The big-banner panel before a level: shows banner slots 1 and 2 and holds the Play
/// button back for five game seconds while its label counts "PLAY IN 05" to "PLAY IN 01".
class BBLoading final : public Component {
  BV_COMPONENT(BBLoading)

 public:
  static constexpr int kCountdownSeconds = 5;

  /// The object of the Play button (its Button starts the level).
  ObjectRef PlayBtn;
  /// The button's normal face.
  ObjectRef PlayHolder;
  /// The face shown during the countdown.
  ObjectRef WaitHolder;
  /// The object of the countdown label (a Text).
  ObjectRef PlayBtnWaitText;

  /// Hides the two big banners (a click action of Play).
  void HideBigBanner();

  void Start() override;

 private:
  Task StartCo();
  Button* PlayButton() const;
  Text* WaitText() const;
};

}  // namespace bv
