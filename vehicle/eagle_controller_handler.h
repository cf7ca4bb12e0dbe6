#pragma once

#include "platform/engine/component.h"

namespace bv {

class Animator;

/// Cycles an eagle's four flight animations through its animator's bool parameters:
/// "Idle1" 5 s, "Idle" 5 s, "Idle2" 8 s, "Run" 5 s, then again (23 s a cycle), on real time
/// so the eagle keeps flying in a paused or slowed game. The cycle starts afresh whenever
/// the eagle is shown, so an eagle hidden and shown again (the menu's preview) never stays
/// frozen in one animation.
class EagleControllerHandler final : public Component {
  BV_COMPONENT(EagleControllerHandler)

 public:
  /// Seconds each animation of the cycle lasts, in cycle order.
  static constexpr double kIdle1Seconds = 5.0;
  static constexpr double kIdleSeconds = 5.0;
  static constexpr double kIdle2Seconds = 8.0;
  static constexpr double kRunSeconds = 5.0;

  /// The animator of the eagle's own object, taken when the component wakes.
  Animator* EagleAnimator = nullptr;

  /// Sets "Idle1", "Idle", "Idle2" and "Run" to the four values.
  void AnimTriggers(bool idle1, bool idle, bool idle2, bool run);
  Task EagleAnimCo();

  void Awake() override;
  void OnEnable() override;
};

}  // namespace bv
