#pragma once

#include "platform/engine/engine.h"

namespace bv {

/// The "Loading" scene on every way into the menu: 5 game seconds on the first entry
/// after launch; afterwards 4 s, the regular interstitial, 1 s. Then "Main".
class Loading final : public Component {
  BV_COMPONENT(Loading)

 public:
  Task LoadMain();

  /// Sets the time scale to 1 and starts LoadMain.
  void Awake() override;
};

}  // namespace bv
