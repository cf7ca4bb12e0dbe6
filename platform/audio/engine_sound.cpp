/*
 * Each frame this turns the engine's revolutions and pedal into pitch and volume on the
 * AudioSource beside it, and starts or stops that source to follow `running`.
 */
#include "platform/audio/engine_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/generated_clips.h"
#include "platform/engine/game_object.h"

namespace bv {

void EngineSound::Update() {
  auto* source = gameObject().GetComponent<AudioSource>();
  if (source == nullptr) {
    return;
  }
  if (!running) {
    if (source->isPlaying()) {
      source->Stop();
    }
    return;
  }
  const float r = std::isfinite(rpm) ? rpm : kEngineClipRpm;
  // 1600 rpm gives pitch 2; below 400 or above 3200 rpm the pitch stays at 0.5 or 4.
  source->pitch = std::clamp(r / kEngineClipRpm, 0.5F, 4.0F);
  const float t = std::isfinite(throttle) ? std::clamp(throttle, 0.0F, 1.0F) : 0.0F;
  source->volume = idleVolume + (fullVolume - idleVolume) * t;
  if (!source->isPlaying()) {
    if (source->clip.empty()) {
      source->clip = "Engine";
    }
    source->loop = true;
    source->Play();
  }
}

}  // namespace bv
