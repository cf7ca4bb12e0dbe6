#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"

namespace bv {

class GameConfig;

/// The automatic ad break of a route level: counts an interval of driving down, warns during
/// its last 10 seconds, then nearly freezes the game behind a panel and asks the ad manager
/// for a regular interstitial. The level controller starts and stops it around pauses.
class AutoAd final : public Component {
  BV_COMPONENT(AutoAd)

 public:
  /// The interval when none (or a nonsensical one) is configured, in seconds.
  static constexpr float kDefaultInterval = 90.0F;
  /// Seconds left when the warning appears.
  static constexpr float kWarningSeconds = 10.0F;
  /// The time scale of an ad break: nearly frozen, not stopped.
  static constexpr double kBreakTimeScale = 1e-4;

  // Configured.
  ObjectRef AdBreakPanel;
  ObjectRef AdBreakAlertPopup;
  /// The object holding the alert's Text.
  ObjectRef AdBreakCountDownText;
  /// Seconds of driving between ad breaks; a whole number.
  float AutoAdTime = kDefaultInterval;

  /// Seconds left until the next break.
  float currentAutoAdTime = kDefaultInterval;
  /// The final warning is running.
  bool starttimer = false;

  /// Sets AutoAdTime from the configured "AdBreakIntervalSeconds".
  void ApplyConfig(const GameConfig& config);

  /// "Start" resumes the countdown from the time left; "Stop" suspends it where it stands.
  /// Callers pair every "Start" with a "Stop". Other values do nothing.
  void SetCountdownStatus(const std::string& countdownstatus);
  /// Clears the warning and starts a full interval.
  void ResetAdTimer();

  void Awake() override;

 private:
  Task AutoAdTimerCo();
  void ShowAlertText();
};

}  // namespace bv
