/*
 * Plays sound by queueing it on an SDL device. Open prepares the device; after that FramesWanted
 * measures the queue to size the next mix, and Submit appends that mix.
 */
#include "platform/audio/sdl_audio_backend.h"

#include <SDL.h>

#include <algorithm>

#include "platform/engine/log.h"

namespace bv {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open() {
  if ((SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) == 0 &&
      SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning("audio", std::string("no sound: ") + SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) {
    LogWarning("audio", std::string("no sound device: ") + SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
  b->device_ = dev;
  b->rate_ = have.freq;
  // SDL opens a device paused, so without this call the queue would never drain.
  SDL_PauseAudioDevice(dev, 0);
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
  }
}

std::size_t SdlAudioBackend::FramesWanted(std::size_t elapsedFrames) {
  const std::size_t queued = SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float));
  // At 44100 Hz the target is 3087 frames, so with 2000 still queued 1087 are wanted.
  const auto target = static_cast<std::size_t>(rate_) * 7 / 100;
  const std::size_t wanted = queued < target ? target - queued : 0;
  // Never far more than the time that passed, so a stall does not burst the sources ahead.
  return std::min(wanted, elapsedFrames * 2 + 1024);
}

void SdlAudioBackend::Submit(const std::vector<float>& stereo) {
  if (stereo.empty()) {
    return;
  }
  SDL_QueueAudio(device_, stereo.data(), static_cast<Uint32>(stereo.size() * sizeof(float)));
}

void SdlAudioBackend::SetPaused(bool paused) {
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
  // Dropping the queue keeps leftover sound from before the pause from playing when it ends.
  if (paused) {
    SDL_ClearQueuedAudio(device_);
  }
}

}  // namespace bv
