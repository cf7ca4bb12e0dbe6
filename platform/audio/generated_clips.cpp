/*
 * Builds the game's sounds from sines, square waves and filtered noise. RegisterGeneratedClips
 * gives the audio service one maker per name, and a maker calls MakeGeneratedClip, which picks the
 * recipe for that name. A recipe fills a Synth buffer, through Tone and Click or sample by sample,
 * and ends with Done, which sets the loudness and gives the buffer away. A name must stand both in
 * the registration list and in the chain of comparisons, or its maker yields an empty clip.
 */
#include "platform/audio/generated_clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "platform/audio/audio_system.h"

namespace bv {
namespace {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

// The fixed seed makes the noise repeat, so a given build produces the same samples each time a
// clip is made.
struct Synth {
  std::vector<float> s;
  std::minstd_rand rng{12345};

  explicit Synth(double seconds) : s(static_cast<std::size_t>(seconds * kRate), 0.0F) {}
  double T(std::size_t i) const { return static_cast<double>(i) / kRate; }
  float Noise() { return std::uniform_real_distribution<float>(-1.0F, 1.0F)(rng); }

  /// A sine note with a quick attack and exponential decay.
  void Tone(double start, double length, double freq, float gain, double decay = 6.0) {
    const auto a = static_cast<std::size_t>(start * kRate);
    const auto n = static_cast<std::size_t>(length * kRate);
    // A note that runs past the buffer is cut, not an error, and overlapping notes add up.
    for (std::size_t k = 0; k < n && a + k < s.size(); ++k) {
      const double t = static_cast<double>(k) / kRate;
      // The 5 ms rise starts the note from zero, which avoids a click. At decay 6 about 5% of the
      // level is left after half a second (e^-3).
      const double env = std::min(1.0, t / 0.005) * std::exp(-decay * t);
      s[a + k] += gain * static_cast<float>(env * std::sin(kTau * freq * t));
    }
  }
  // A short knock, 60% sine and 40% noise. It has no attack ramp, so it begins at full level, and
  // it falls with a time constant of a quarter of `length`, which leaves about 2% (e^-4) at its
  // end.
  void Click(double start, double length, double freq, float gain) {
    const auto a = static_cast<std::size_t>(start * kRate);
    const auto n = static_cast<std::size_t>(length * kRate);
    for (std::size_t k = 0; k < n && a + k < s.size(); ++k) {
      const double t = static_cast<double>(k) / kRate;
      const double env = std::exp(-t / (length * 0.25));
      s[a + k] +=
          gain * static_cast<float>(env * (0.6 * std::sin(kTau * freq * t) + 0.4 * Noise()));
    }
  }
  // Scales the loudest sample to `peak`, so recipes can add voices without minding the sum. A
  // silent buffer is left alone, as the division would be by zero. The samples are moved out, so
  // the Synth must not be used afterwards.
  AudioClip Done(float peak = 0.8F) {
    float m = 0.0F;
    for (float v : s)
      m = std::max(m, std::abs(v));
    if (m > 0.0F) {
      for (float& v : s)
        v *= peak / m;
    }
    return AudioClip{kRate, std::move(s)};
  }
};

AudioClip Brake() {
  Synth x(0.9);
  float low = 0.0F;
  for (std::size_t i = 0; i < x.s.size(); ++i) {
    const double t = x.T(i);
    // The linear fall reaches zero at 0.9 s, the length of the clip, so the sound does not end on
    // a jump.
    const double env = std::min(1.0, t / 0.05) * std::max(0.0, 1.0 - t / 0.9);
    const double f = 2600.0 + 120.0 * std::sin(kTau * 7.0 * t);
    // Moving a fifth of the way to each new noise value is a one-pole low-pass, which dulls the
    // noise.
    low += 0.2F * (x.Noise() - low);
    x.s[i] = static_cast<float>(
                 env * (0.5 * std::sin(kTau * f * t) + 0.25 * std::sin(kTau * 2.0 * f * t))) +
             0.3F * static_cast<float>(env) * low;
  }
  return x.Done(0.6F);
}

AudioClip PressureRelease() {
  Synth x(0.9);
  float a = 0.0F;
  float b = 0.0F;
  for (std::size_t i = 0; i < x.s.size(); ++i) {
    const double t = x.T(i);
    const double env = std::min(1.0, t / 0.01) * std::exp(-3.5 * t);
    const float n = x.Noise();
    a += 0.55F * (n - a);  // keep the hiss, take the harshest top off
    // Subtracting a fifth of the previous output favours the high end: the gain runs from 1/1.2 at
    // the lowest frequencies to 1/0.8 at the highest.
    b = a - b * 0.2F;
    x.s[i] = static_cast<float>(env) * b;
  }
  return x.Done(0.7F);
}

// The two knocks are half a second apart in a clip of one second, so the beat stays even when it
// loops.
AudioClip TickTock() {
  Synth x(1.0);
  x.Click(0.0, 0.025, 1800.0, 1.0F);
  x.Click(0.5, 0.025, 1100.0, 0.9F);
  return x.Done(0.7F);
}

AudioClip Success() {
  Synth x(1.0);
  const std::array<double, 4> notes{523.25, 659.25, 783.99, 1046.5};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    // Notes enter 0.12 s apart and all ring to the end of the clip, so the run builds up into a
    // chord.
    const double at = 0.12 * static_cast<double>(i);
    x.Tone(at, 1.0 - at, notes[i], 0.5F, 4.0);
    x.Tone(at, 1.0 - at, notes[i] * 2.0, 0.12F, 6.0);
  }
  return x.Done();
}

AudioClip Failure() {
  Synth x(1.2);
  const std::array<double, 3> notes{392.0, 349.23, 261.63};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const double at = 0.28 * static_cast<double>(i);
    // The last note decays more slowly than the others, so the falling phrase comes to rest on it.
    x.Tone(at, 1.2 - at, notes[i], 0.5F, i == 2 ? 2.5 : 6.0);
  }
  return x.Done();
}

AudioClip Error() {
  Synth x(0.42);
  for (double start : {0.0, 0.22}) {
    const auto a = static_cast<std::size_t>(start * kRate);
    for (std::size_t k = 0; k < static_cast<std::size_t>(0.16 * kRate) && a + k < x.s.size(); ++k) {
      const double t = static_cast<double>(k) / kRate;
      const double sq = std::sin(kTau * 196.0 * t) > 0.0 ? 1.0 : -1.0;
      // The last 10 ms of each buzz ramp down to zero; at t = 0.155 the factor is 0.5. Without the
      // ramp the square wave would stop with a click.
      x.s[a + k] += static_cast<float>(0.4 * sq * std::min(1.0, (0.16 - t) / 0.01));
    }
  }
  return x.Done(0.5F);
}

AudioClip Shutter() {
  Synth x(0.18);
  x.Click(0.0, 0.03, 3000.0, 1.0F);
  x.Click(0.08, 0.05, 1800.0, 0.8F);
  return x.Done(0.7F);
}

AudioClip ButtonClick() {
  Synth x(0.05);
  x.Click(0.0, 0.04, 2200.0, 1.0F);
  return x.Done(0.6F);
}

AudioClip AdBreakAlert() {
  Synth x(0.8);
  x.Tone(0.0, 0.8, 880.0, 0.5F, 5.0);
  x.Tone(0.25, 0.55, 659.25, 0.5F, 5.0);
  return x.Done();
}

AudioClip EngineIdle() {
  // A six-cylinder four-stroke at 800 rpm fires 40 times a second; one second holds a
  // whole number of firing cycles, and the rumble is cross-faded over its own start, so
  // the loop joins without a click.
  Synth x(1.0);
  // The loop joins cleanly only while this rate and half of it are whole numbers, here 40 and 20,
  // so a change to kEngineClipRpm must keep that or change the clip length.
  const double fire = kEngineClipRpm / 60.0 * 3.0;
  const std::size_t n = x.s.size();
  const std::size_t fade = n / 10;
  std::vector<float> rumble(n + fade);
  float r = 0.0F;
  for (float& v : rumble) {
    r += 0.05F * (x.Noise() - r);
    v = r;
  }
  for (std::size_t i = 0; i < fade; ++i) {
    // At i = 0 the weight is 0 and the sample is rumble[n], the natural successor of the last one
    // played before the loop wraps. The start's own noise takes over as the weight nears 1.
    const float w = static_cast<float>(i) / static_cast<float>(fade);
    rumble[i] = rumble[i] * w + rumble[n + i] * (1.0F - w);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const double t = x.T(i);
    // The sixth power narrows each cosine hump into a short thump: halfway down, 0.5 becomes 1/64.
    const double pulse = std::pow(0.5 + 0.5 * std::cos(kTau * fire * t), 6.0);
    x.s[i] = static_cast<float>(0.55 * pulse + 0.25 * std::sin(kTau * fire * t) +
                                0.12 * std::sin(kTau * fire * 0.5 * t)) +
             0.6F * rumble[i];
  }
  return x.Done(0.6F);
}

AudioClip NightAmbience() {
  Synth x(4.0);
  // The last group starts at 3.7 s and its third chirp ends at 3.87 s, so the 4 s loop cuts none
  // of them.
  for (double start = 0.1; start < 3.8; start += 0.45) {
    for (int chirp = 0; chirp < 3; ++chirp) {
      x.Tone(start + chirp * 0.06, 0.05, 4400.0 + 80.0 * chirp, 0.25F, 60.0);
    }
  }
  for (std::size_t i = 0; i < x.s.size(); ++i) {
    x.s[i] += 0.01F * x.Noise();
  }
  return x.Done(0.35F);
}

// A cosmetic unlocked: a rising chord with a high shimmer over its tail.
AudioClip Unlocked() {
  Synth x(1.4);
  const std::array<double, 5> notes{587.33, 739.99, 880.0, 1174.66, 1479.98};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const double at = 0.07 * static_cast<double>(i);
    x.Tone(at, 1.4 - at, notes[i], 0.45F, 3.5);
    x.Tone(at, 1.4 - at, notes[i] * 3.0, 0.06F, 7.0);
  }
  for (int i = 0; i < 8; ++i) {
    x.Tone(0.4 + 0.09 * i, 0.3, 2349.32 + 220.0 * (i % 3), 0.08F, 14.0);
  }
  return x.Done();
}

// A raptor's call: two screeches that fall in pitch, rough with a fast flutter.
AudioClip EagleCry() {
  Synth x(1.3);
  for (const double start : {0.0, 0.55}) {
    const double length = start == 0.0 ? 0.45 : 0.7;
    double phase = 0.0;
    const auto a = static_cast<std::size_t>(start * kRate);
    const auto n = static_cast<std::size_t>(length * kRate);
    float rough = 0.0F;
    for (std::size_t k = 0; k < n && a + k < x.s.size(); ++k) {
      const double t = static_cast<double>(k) / kRate;
      const double u = t / length;
      const double freq = (3200.0 - 1300.0 * u) * (1.0 + 0.03 * std::sin(kTau * 38.0 * t));
      // The pitch changes all the time, so the phase is summed sample by sample; the wave stays
      // unbroken, and the overtones below follow it as multiples of the same phase.
      phase += kTau * freq / kRate;
      const double env = std::min(1.0, t / 0.02) * std::pow(1.0 - u, 1.5);
      rough += 0.3F * (x.Noise() - rough);
      const double voice =
          std::sin(phase) + 0.45 * std::sin(2.0 * phase) + 0.2 * std::sin(3.0 * phase);
      x.s[a + k] += static_cast<float>(env * voice * (0.85 + 0.3 * rough));
    }
  }
  return x.Done(0.7F);
}

}  // namespace

AudioClip MakeGeneratedClip(std::string_view name) {
  if (name == "Brake")
    return Brake();
  if (name == "PressureRelease")
    return PressureRelease();
  if (name == "TickTock")
    return TickTock();
  if (name == "Success")
    return Success();
  if (name == "Failure")
    return Failure();
  if (name == "Error")
    return Error();
  if (name == "Shutter")
    return Shutter();
  if (name == "ButtonClick")
    return ButtonClick();
  if (name == "AdBreakAlert")
    return AdBreakAlert();
  if (name == "Engine")
    return EngineIdle();
  if (name == "NightAmbience")
    return NightAmbience();
  if (name == "Unlocked")
    return Unlocked();
  if (name == "EagleCry")
    return EagleCry();
  return AudioClip{};
}

void RegisterGeneratedClips(AudioSystem& audio) {
  for (std::string_view name :
       {"Brake", "PressureRelease", "TickTock", "Success", "Failure", "Error", "Shutter",
        "ButtonClick", "AdBreakAlert", "Engine", "NightAmbience", "Unlocked", "EagleCry"}) {
    // The maker keeps only a string_view, which stays valid because it points at a string literal.
    // A name built at run time would need a copy.
    audio.RegisterClipMaker(std::string(name), [name] { return MakeGeneratedClip(name); });
  }
}

}  // namespace bv
