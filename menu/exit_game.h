#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class OperationRegistry;

/// The exit confirmation of the menu: shows the two big banners and holds "YES" back for
/// five game seconds while its label counts down; "YES" quits, "NO" goes back to the menu
/// with an interstitial.
class ExitGame final : public Component {
  BV_COMPONENT(ExitGame)

 public:
  static constexpr int kCountdownSeconds = 5;

  ObjectRef LoadingPanel;
  ObjectRef MainPanel;
  ObjectRef ExitPanel;
  /// The "YES" button's object and its label.
  ObjectRef ExitBtn;
  ObjectRef ExitBtnText;

  /// Opens the panel; a countdown already running is stopped first, so a second press
  /// never leaves "YES" enabled early.
  void OnExitPanelOpen();
  Task ExitBtnCountDownCo();
  void DontExitGame();
  Task ShowInterAdCo();
  void QuitGame();
};

void RegisterExitGameOperations(OperationRegistry& registry);

}  // namespace bv
