#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

/// The consent scene's flow: waits for a connection while offline play is not yet
/// allowed, asks once for acceptance of the privacy policy, starts the ads SDK and routes
/// to the advertising notice, the what's-new notice or "Loading". Its waits count real
/// seconds, so they pass even with the time scale at 0.
class PrivacyCheck final : public Component {
  BV_COMPONENT(PrivacyCheck)

 public:
  /// The consent panel with the accept and policy buttons.
  ObjectRef PrivacyPanel;
  /// The loading indicator shown after consent.
  ObjectRef LoadingPanel;
  /// Whether a connection is required to go on.
  bool CheckForInternet = true;
  /// Real seconds the loading indicator stays before the next scene.
  float TimeToLoadNextScene = 5.0F;

  /// Accept button: records consent and goes on.
  void AcceptPrivacyAndProceed();
  /// Policy button: opens the privacy policy through the ad manager.
  void ShowPrivacyPolicy();
  /// Hides the consent panel, starts the ads SDK, waits and loads the next scene.
  Task LoadNextSceneCo();

  void Start() override;

 private:
  Task StartCo();
  void StartGame();
};

}  // namespace bv
