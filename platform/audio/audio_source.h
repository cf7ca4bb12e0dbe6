#pragma once

#include <string>

#include "platform/engine/component.h"

namespace bv {

/// Plays a named clip. The clip is looked up in the AudioSystem when Play is called; with
/// no AudioSystem installed the source only keeps its state (playing until stopped).
/// Playback runs in real time: the time scale does not slow sounds, the global pause does.
class AudioSource : public Component {
  BV_COMPONENT(AudioSource)

 public:
  /// Name of the clip played by Play().
  std::string clip;
  /// Loudness 0..1 (values outside are clamped when mixing).
  float volume = 1.0F;
  /// Playback speed and pitch factor (the engine sound follows revolutions this way).
  float pitch = 1.0F;
  bool loop = false;
  /// Starts playing whenever the source becomes active and enabled.
  bool playOnAwake = false;
  /// Keeps playing, silently.
  bool mute = false;

  /// Starts `clip` from its beginning (restarts when already playing). An empty or unknown
  /// clip name is logged and nothing plays.
  void Play();
  void Stop();
  /// True from Play until Stop or, without loop, the end of the clip. Stays true while the
  /// global pause holds the sound.
  bool isPlaying() const { return playing_; }
  /// Seconds into the clip (clip time, so pitch 2 advances twice as fast).
  double time() const { return position_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  bool playing_ = false;
  double position_ = 0.0;
  // Set when the clip's length is known (an AudioSystem resolved it); negative otherwise.
  double duration_ = -1.0;
};

}  // namespace bv
