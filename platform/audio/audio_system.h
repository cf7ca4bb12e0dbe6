#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace bv {

class AudioSource;
class Engine;

/// Where mixed sound goes. The headless build uses the silent backend, which hears nothing
/// and asks for no mixing; the desktop build plays through SDL.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Output rate in frames per second; 0 for a backend that takes no samples.
  virtual int sampleRate() const = 0;
  /// How many frames to mix now, given that `elapsedFrames` frames of real time have
  /// passed; a device with a queue asks for what keeps its queue filled instead.
  virtual std::size_t FramesWanted(std::size_t elapsedFrames) { return elapsedFrames; }
  /// Interleaved stereo frames mixed for the time just passed.
  virtual void Submit(const std::vector<float>& stereo) = 0;
  /// The global pause reached the device.
  virtual void SetPaused(bool paused) = 0;
};

class SilentAudioBackend final : public AudioBackend {
 public:
  int sampleRate() const override { return 0; }
  void Submit(const std::vector<float>& /*stereo*/) override {}
  void SetPaused(bool /*paused*/) override {}
};

/// The engine's sound service: the clips by name, the sources now playing, the global pause.
/// Install it with InstallAudioSystem; sources find it through Engine::GetService.
class AudioSystem {
 public:
  explicit AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend =
                                           std::make_unique<SilentAudioBackend>());

  /// Adds or replaces a clip. A clip without samples or with a non-positive rate is refused
  /// with a log line.
  bool RegisterClip(std::string name, AudioClip clip);
  /// Adds a clip that `make` builds when it is first asked for: sounds made by code cost
  /// start-up nothing until they play. A clip it makes without samples is refused as above.
  void RegisterClipMaker(std::string name, std::function<AudioClip()> make);
  /// Null for an unknown name; makes a registered clip now if it was not made yet.
  const AudioClip* FindClip(std::string_view name) const;
  std::vector<std::string> ClipNames() const;

  /// The global pause: every source holds its place and no sound is heard until un-paused.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  /// Advances every playing source by `realSeconds` (unless paused), ends the ones that ran
  /// out and hands the mix to the backend. Run once per frame.
  void Update(double realSeconds);

  /// How many sources are playing now.
  std::size_t PlayingCount() const;

  AudioBackend& backend() { return *backend_; }
  /// Swaps the output (the desktop window brings SDL, and gives the silent one back when
  /// it closes). Null means silent.
  void SetBackend(std::unique_ptr<AudioBackend> backend);

 private:
  friend class AudioSource;
  void Started(AudioSource& source);
  void Mix(std::size_t frames, int rate);

  Engine* engine_;
  std::unique_ptr<AudioBackend> backend_;
  // Made on first use by FindClip, which is logically const.
  mutable std::map<std::string, AudioClip, std::less<>> clips_;
  mutable std::map<std::string, std::function<AudioClip()>, std::less<>> makers_;
  std::vector<std::uint64_t> playing_;
  bool paused_ = false;
  double sampleCarry_ = 0.0;
  std::vector<float> mixBuffer_;
};

/// Creates the audio service on the engine and advances it at the start of every frame.
AudioSystem& InstallAudioSystem(
    Engine& engine, std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>());

}  // namespace bv
