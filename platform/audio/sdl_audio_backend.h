#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_system.h"

namespace bv {

/// Plays the mix through SDL's default output device. The mix is queued from the main
/// thread (no audio callback thread) and kept a little ahead of the speaker.
class SdlAudioBackend final : public AudioBackend {
 public:
  /// Null, with a log line, when there is no audio device; the game then stays silent.
  static std::unique_ptr<SdlAudioBackend> Open();
  ~SdlAudioBackend() override;

  int sampleRate() const override { return rate_; }
  /// Keeps about 70 ms queued: frames that come late or early neither starve the speaker
  /// (a click) nor let the delay grow.
  std::size_t FramesWanted(std::size_t elapsedFrames) override;
  void Submit(const std::vector<float>& stereo) override;
  void SetPaused(bool paused) override;

 private:
  SdlAudioBackend() = default;
  std::uint32_t device_ = 0;
  int rate_ = 44100;
};

}  // namespace bv
