/*
 * Holds the playback state of one source; AudioSystem advances position_ once Started has
 * registered it.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bv {

void AudioSource::Play() {
  AudioSystem* system = engine().GetService<AudioSystem>();
  if (clip.empty()) {
    LogWarning("audio", "'" + gameObject().name() + "': Play without a clip");
    // A refused Play also ends a sound that was already playing.
    playing_ = false;
    return;
  }
  position_ = 0.0;
  // Marks the length as unknown; without an AudioSystem it stays so.
  duration_ = -1.0;
  if (system == nullptr) {
    playing_ = true;
    return;
  }
  const AudioClip* found = system->FindClip(clip);
  if (found == nullptr) {
    LogWarning("audio", "'" + gameObject().name() + "': unknown clip '" + clip + "'");
    playing_ = false;
    return;
  }
  duration_ = found->Duration();
  playing_ = true;
  system->Started(*this);
}

// AudioSystem is not told: it drops the source at its next Update, when isPlaying() is false.
void AudioSource::Stop() {
  playing_ = false;
  position_ = 0.0;
}

void AudioSource::OnEnable() {
  if (playOnAwake && !clip.empty()) {
    Play();
  }
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace bv
