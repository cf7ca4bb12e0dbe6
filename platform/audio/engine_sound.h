#pragma once

#include "platform/engine/component.h"

namespace bv {

/// Makes the AudioSource on the same object sound like the vehicle's engine: it plays the
/// looping "Engine" clip while `running`, with pitch following `rpm` and loudness following
/// the throttle. The vehicle sets `rpm`, `throttle` and `running` every frame.
class EngineSound : public Component {
  BV_COMPONENT(EngineSound)

 public:
  /// Revolutions per minute now.
  float rpm = 800.0F;
  /// Pedal 0..1.
  float throttle = 0.0F;
  bool running = true;
  /// Loudness at idle and at full throttle, 0..1.
  float idleVolume = 0.35F;
  float fullVolume = 0.9F;

  void Update() override;
};

}  // namespace bv
