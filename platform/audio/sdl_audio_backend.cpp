#include "platform/audio/sdl_audio_backend.h"

#include <SDL.h>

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
  SDL_PauseAudioDevice(dev, 0);
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
  }
}

void SdlAudioBackend::Submit(const std::vector<float>& stereo) {
  if (stereo.empty()) {
    return;
  }
  // More than a fifth of a second waiting means frames came faster than the speaker
  // plays: drop this mix rather than let the delay grow.
  const Uint32 queued = SDL_GetQueuedAudioSize(device_);
  if (queued > static_cast<Uint32>(rate_) * 2U * sizeof(float) / 5U) {
    return;
  }
  SDL_QueueAudio(device_, stereo.data(), static_cast<Uint32>(stereo.size() * sizeof(float)));
}

void SdlAudioBackend::SetPaused(bool paused) {
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
  if (paused) {
    SDL_ClearQueuedAudio(device_);
  }
}

}  // namespace bv
