/*
 * Mixes the playing sources into stereo frames for a backend, or only advances their positions
 * when the backend has no sample rate. Play calls Started, which stores the source's id; each
 * Update first drops ids that no longer play, then moves the rest on. Clips are found by name,
 * either ready in clips_ or built on first use from makers_.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bv {

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(&engine), backend_(std::move(backend)) {
  // From here on backend_ is never null, so the other methods use it unchecked.
  if (!backend_) {
    backend_ = std::make_unique<SilentAudioBackend>();
  }
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
  // SetPaused forwards changes only, so a new backend has to be given the current state here. The
  // carried fraction is dropped because it was counted at the old backend's rate.
  backend_->SetPaused(paused_);
  sampleCarry_ = 0.0;
}

bool AudioSystem::RegisterClip(std::string name, AudioClip clip) {
  if (clip.samples.empty() || clip.sampleRate <= 0) {
    LogError("audio", "clip '" + name + "' refused: no samples or bad sample rate");
    return false;
  }
  // A name lives in clips_ or in makers_, not in both, or ClipNames would list it twice. A refused
  // clip returns before this and leaves the earlier entry as it was.
  if (auto maker = makers_.find(name); maker != makers_.end()) {
    makers_.erase(maker);
  }
  clips_[std::move(name)] = std::move(clip);
  return true;
}

void AudioSystem::RegisterClipMaker(std::string name, std::function<AudioClip()> make) {
  // The erase has to come first, as the next line moves the name away.
  clips_.erase(name);
  makers_[std::move(name)] = std::move(make);
}

const AudioClip* AudioSystem::FindClip(std::string_view name) const {
  if (auto it = clips_.find(name); it != clips_.end()) {
    return &it->second;
  }
  auto maker = makers_.find(name);
  if (maker == makers_.end()) {
    return nullptr;
  }
  // The maker is taken out before it runs, so it runs at most once. If it yields no usable clip,
  // that is logged here and later lookups just return null.
  const std::function<AudioClip()> make = std::move(maker->second);
  makers_.erase(maker);
  AudioClip clip = make ? make() : AudioClip{};
  if (clip.samples.empty() || clip.sampleRate <= 0) {
    LogError("audio", "clip '" + std::string(name) + "' refused: no samples or bad sample rate");
    return nullptr;
  }
  return &clips_.emplace(std::string(name), std::move(clip)).first->second;
}

std::vector<std::string> AudioSystem::ClipNames() const {
  std::vector<std::string> names;
  for (const auto& [name, clip] : clips_) {
    names.push_back(name);
  }
  // Names still waiting for their maker are listed without running it.
  for (const auto& [name, make] : makers_) {
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void AudioSystem::SetPaused(bool paused) {
  if (paused_ == paused) {
    return;
  }
  paused_ = paused;
  backend_->SetPaused(paused);
}

void AudioSystem::Started(AudioSource& source) {
  // Restarting a playing source must not add its id again, or it would be mixed and advanced twice
  // per update.
  if (std::find(playing_.begin(), playing_.end(), source.id()) == playing_.end()) {
    playing_.push_back(source.id());
  }
}

std::size_t AudioSystem::PlayingCount() const {
  std::size_t n = 0;
  for (std::uint64_t id : playing_) {
    auto* s = dynamic_cast<AudioSource*>(engine_->ComponentById(id));
    // A stopped source stays in playing_ until the next Update, so the size of the list would
    // count too many.
    if (s != nullptr && s->isPlaying()) {
      ++n;
    }
  }
  return n;
}

void AudioSystem::Update(double realSeconds) {
  // Forget sources that stopped or were destroyed.
  std::erase_if(playing_, [this](std::uint64_t id) {
    // Gives null for a destroyed component. The loops below rely on this pass: they cast each
    // remaining id without checking it.
    auto* s = dynamic_cast<AudioSource*>(engine_->ComponentById(id));
    return s == nullptr || !s->isPlaying();
  });
  // Written as a negation so that NaN is turned away too. Stopped sources have been dropped by
  // now, even during a pause.
  if (paused_ || !(realSeconds > 0.0)) {
    return;
  }
  const int rate = backend_->sampleRate();
  if (rate > 0) {
    // The fraction of a frame is carried over, so the sound does not drift from real time. At
    // 44100 Hz, an update of 1/64 s is 689.0625 frames: 689 are counted, and after 16 updates the
    // carry adds one more.
    sampleCarry_ += realSeconds * rate;
    const auto elapsed = static_cast<std::size_t>(sampleCarry_);
    sampleCarry_ -= static_cast<double>(elapsed);
    Mix(backend_->FramesWanted(elapsed), rate);
    backend_->Submit(mixBuffer_);
    return;
  }
  for (std::uint64_t id : playing_) {
    auto* s = static_cast<AudioSource*>(engine_->ComponentById(id));
    // Half a second at pitch 2 moves 1 s into the clip; a negative pitch holds the position.
    s->position_ += realSeconds * std::max(0.0F, s->pitch);
    if (s->duration_ >= 0.0 && s->position_ >= s->duration_) {
      // Keeps the overshoot when looping: 5.5 s in a 2 s clip becomes 1.5 s. A zero length must
      // not reach fmod, which would give NaN; such a clip stops instead.
      if (s->loop && s->duration_ > 0.0) {
        s->position_ = std::fmod(s->position_, s->duration_);
      } else {
        s->Stop();
      }
    }
  }
}

// Looks the clip up by its current name on every call, so changing a playing source's clip
// switches the sound at the same position without a new Play.
void AudioSystem::Mix(std::size_t frames, int rate) {
  mixBuffer_.assign(frames * 2, 0.0F);
  const double dt = 1.0 / rate;
  for (std::uint64_t id : playing_) {
    auto* s = static_cast<AudioSource*>(engine_->ComponentById(id));
    const AudioClip* clip = FindClip(s->clip);
    if (clip == nullptr) {
      s->Stop();
      continue;
    }
    // Muting only sets the gain to zero; the loop still runs, so the position keeps moving.
    const float gain = s->mute ? 0.0F : std::clamp(s->volume, 0.0F, 1.0F);
    const double step = dt * std::max(0.0F, s->pitch);
    const double duration = clip->Duration();
    const std::size_t n = clip->samples.size();
    for (std::size_t f = 0; f < frames; ++f) {
      // Tested before each frame, so a clip can end in the middle of the buffer; the rest of its
      // share stays silent.
      if (s->position_ >= duration) {
        if (!s->loop) {
          s->Stop();
          break;
        }
        s->position_ = std::fmod(s->position_, duration);
      }
      // Linear interpolation keeps pitched engine sounds free of stepping noise.
      const double x = s->position_ * clip->sampleRate;
      // Splits the position into a sample index and the part beyond it. At 2.25, samples of 0.4
      // and 0.8 blend to 0.5.
      const auto i = static_cast<std::size_t>(x);
      const auto frac = static_cast<float>(x - static_cast<double>(i));
      // Rounding can bring the index up to n, hence the limit.
      const float a = clip->samples[std::min(i, n - 1)];
      // After the last sample, a loop blends into the first one, while a single play holds the
      // last value.
      const float b = clip->samples[(i + 1 < n) ? i + 1 : (s->loop ? 0 : n - 1)];
      const float v = (a + (b - a) * frac) * gain;
      // The clip is mono, so left and right of the interleaved frame get the same value.
      mixBuffer_[2 * f] += v;
      mixBuffer_[2 * f + 1] += v;
      s->position_ += step;
    }
  }
  // Applies to quiet sound too: 0.5 becomes about 0.46, and a sum of 2.0 about 0.96.
  for (float& v : mixBuffer_) {
    // Soft limit: several loud clips at once saturate smoothly instead of wrapping.
    v = std::tanh(v);
  }
}

AudioSystem& InstallAudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend) {
  // Has to be read before SetService, after which a system is always found. It keeps a second
  // install from adding a second hook, which would advance the sound twice per frame. The new
  // system starts with no clips; those of the old one are not carried over.
  const bool first = engine.GetService<AudioSystem>() == nullptr;
  AudioSystem& system =
      engine.SetService(std::make_shared<AudioSystem>(engine, std::move(backend)));
  if (first) {
    // Looked up each frame: a later install replaces the service, not the hook.
    engine.AddFrameStartHook([&engine] {
      if (auto* audio = engine.GetService<AudioSystem>()) {
        audio->Update(engine.time().realDelta);
      }
    });
  }
  return system;
}

}  // namespace bv
