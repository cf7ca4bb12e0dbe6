/*
 * Tests sound playback from the source component through the mixer to an output device. Most tests
 * move a virtual clock by hand and run engine frames, so playing time can be worked out exactly
 * and nothing has to be audible. Further tests capture the mixed samples, send them to SDL's dummy
 * driver, inspect the clips generated by code and check that such clips are made on demand. An
 * audio system must be installed in the engine before clips are registered or sources played.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/engine_sound.h"
#include "platform/audio/generated_clips.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"

namespace bv {
namespace {

// Fills the clip with a constant level rather than a wave, so the mixed value of any sample can be
// computed by hand. Half a second at the default rate gives 500 samples.
AudioClip Tone(double seconds, int rate = 1000) {
  AudioClip c;
  c.sampleRate = rate;
  c.samples.assign(static_cast<std::size_t>(seconds * rate), 0.5F);
  return c;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene("s", [](Scene&) {});
    engine.LoadSceneNow("s");
    audio = &InstallAudioSystem(engine);
    audio->RegisterClip("Tick", Tone(0.5));
    // A borrowed pointer: the component belongs to its game object and must not be used once that
    // object has been destroyed.
    source = &engine.CreateObject("Sfx").AddComponent<AudioSource>();
    source->clip = "Tick";
  }
  // Moves the clock before each frame, so every frame sees a step of dt.
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(dt);
      engine.RunFrame();
    }
  }

  VirtualClock clock;
  Engine engine{clock};
  AudioSystem* audio = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioTest, OneShotEndsAfterItsLengthInRealTime) {
  engine.SetTimeScale(0.0001);  // the game's pause does not slow sounds
  source->Play();
  // The clip lasts 0.5 s. The checks fall at 0.4 s and 0.6 s, clear of the exact end, where
  // rounding in the summed steps could decide the result.
  Frames(4);
  EXPECT_TRUE(source->isPlaying());
  Frames(2);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, GlobalPauseHoldsPlaybackAndResumes) {
  source->Play();
  Frames(2);
  audio->SetPaused(true);
  // Two seconds pass, four times the clip's length, yet the position stays at 0.2 s. The four
  // frames after the pause bring it to 0.6 s, past the end.
  Frames(20);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2, 1e-9);
  audio->SetPaused(false);
  Frames(4);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, LoopKeepsPlayingUntilStopped) {
  source->loop = true;
  source->Play();
  // 1.2 s of a 0.5 s clip: it has wrapped twice and stands near 0.2 s, so the position stays below
  // the clip's length.
  Frames(12);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_LT(source->time(), 0.5);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, UnknownOrMissingClipPlaysNothing) {
  source->clip = "NoSuchClip";
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->clip.clear();
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(audio->RegisterClip("Empty", AudioClip{}));
}

TEST_F(AudioTest, PlayOnAwakeFollowsActivationAndDeactivationStops) {
  GameObject& night = engine.CreateObject("MidNightAudio");
  // Switched off before the component is added, so that its clip and flags can be set before
  // activation starts playback.
  night.SetActive(false);
  auto& ambience = night.AddComponent<AudioSource>();
  ambience.clip = "Tick";
  ambience.loop = true;
  ambience.playOnAwake = true;
  EXPECT_FALSE(ambience.isPlaying());
  night.SetActive(true);
  EXPECT_TRUE(ambience.isPlaying());
  night.SetActive(false);
  EXPECT_FALSE(ambience.isPlaying());
}

TEST_F(AudioTest, DestroyedSourceIsForgotten) {
  source->Play();
  EXPECT_EQ(audio->PlayingCount(), 1U);
  engine.Destroy(source->gameObject());
  // After these frames the source may no longer exist, so the result is read from the audio system
  // and not through `source`.
  Frames(2);
  EXPECT_EQ(audio->PlayingCount(), 0U);
}

// A backend that keeps what it was given, to check the mix reaches the device.
class CapturingBackend final : public AudioBackend {
 public:
  // The buffer is borrowed and must outlive every call to Submit.
  explicit CapturingBackend(std::vector<float>* out) : out_(out) {}
  int sampleRate() const override { return 1000; }
  void Submit(const std::vector<float>& stereo) override {
    out_->insert(out_->end(), stereo.begin(), stereo.end());
  }
  void SetPaused(bool) override {}

 private:
  std::vector<float>* out_;
};

TEST_F(AudioTest, MixedSamplesFollowVolumeAndPause) {
  std::vector<float> heard;
  // The pointer is taken again and the clip registered again, so the test does not depend on the
  // silent system from SetUp.
  audio = &InstallAudioSystem(engine, std::make_unique<CapturingBackend>(&heard));
  audio->RegisterClip("Tick", Tone(0.5));
  source->volume = 0.5F;
  source->Play();
  Frames(1);
  ASSERT_EQ(heard.size(), 200U);  // 0.1 s at 1000 frames/s, stereo
  // The sample 0.5 times the volume 0.5 gives 0.25, which the mixer passes through tanh to about
  // 0.2449. The tolerance is tight enough to tell that from a plain 0.25.
  EXPECT_NEAR(heard[10], std::tanh(0.25F), 1e-4F);
  audio->SetPaused(true);
  Frames(3);
  // While paused the backend receives nothing at all, not even blocks of silence.
  EXPECT_EQ(heard.size(), 200U);
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

TEST(GeneratedClips, EveryGameSoundExistsAndIsAudible) {
  VirtualClock clock;
  Engine engine{clock};
  AudioSystem& audio = InstallAudioSystem(engine);
  RegisterGeneratedClips(audio);
  for (const char* name :
       {"Brake", "PressureRelease", "TickTock", "Success", "Failure", "Error", "Shutter",
        "ButtonClick", "AdBreakAlert", "Engine", "NightAmbience", "Unlocked", "EagleCry"}) {
    SCOPED_TRACE(name);
    const AudioClip* clip = audio.FindClip(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->Duration(), 0.02);
    EXPECT_LT(clip->Duration(), 5.0);
    float peak = 0.0F;
    for (float s : clip->samples) {
      // Has to come before the peak is updated: std::max(peak, NaN) returns the old peak, so a NaN
      // would go unnoticed in the checks below.
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::abs(s));
    }
    EXPECT_GT(peak, 0.2F);
    EXPECT_LE(peak, 1.0F);
  }
  // The countdown tick and the engine loop seamlessly: same level at both ends.
  for (const char* loop : {"TickTock", "Engine"}) {
    const AudioClip* clip = audio.FindClip(loop);
    EXPECT_NEAR(clip->samples.front(), clip->samples.back(), 0.2F) << loop;
  }
}

TEST(EngineSoundTest, PitchFollowsRevolutionsAndStopsWithTheEngine) {
  VirtualClock clock;
  Engine engine{clock};
  engine.RegisterScene("s", [](Scene&) {});
  engine.LoadSceneNow("s");
  RegisterGeneratedClips(InstallAudioSystem(engine));
  GameObject& truck = engine.CreateObject("Truck");
  auto& source = truck.AddComponent<AudioSource>();
  auto& sound = truck.AddComponent<EngineSound>();
  sound.rpm = 1600.0F;
  sound.throttle = 1.0F;
  clock.Advance(0.02);
  engine.RunFrame();
  EXPECT_TRUE(source.isPlaying());
  // The test never sets a clip on the source, so this name was put there by the EngineSound
  // component.
  EXPECT_EQ(source.clip, "Engine");
  EXPECT_FLOAT_EQ(source.pitch, 2.0F);
  EXPECT_FLOAT_EQ(source.volume, sound.fullVolume);
  // With the engine off the sound must stop even when the revolutions are not a number.
  sound.rpm = std::nanf("");
  sound.running = false;
  clock.Advance(0.02);
  engine.RunFrame();
  EXPECT_FALSE(source.isPlaying());
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// SDL's dummy driver stands in for a sound card, so the device path runs in CI.
TEST(SdlAudio, MixReachesTheDeviceAndPauseHolds) {
  // Set before the device is opened, because SDL reads the variable when its audio part starts.
  // The final 1 replaces any value already present.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = SdlAudioBackend::Open();
  if (!device) {
    GTEST_SKIP() << "SDL has no dummy audio driver here";
  }
  EXPECT_GT(device->sampleRate(), 0);
  VirtualClock clock;
  Engine engine{clock};
  engine.RegisterScene("s", [](Scene&) {});
  engine.LoadSceneNow("s");
  // Ownership of the device moves into the audio system, so `device` is null from here on and its
  // sample rate had to be read earlier.
  AudioSystem& audio = InstallAudioSystem(engine, std::move(device));
  RegisterGeneratedClips(audio);
  auto& source = engine.CreateObject("Sfx").AddComponent<AudioSource>();
  source.clip = "ButtonClick";
  source.Play();
  for (int i = 0; i < 6; ++i) {
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
  EXPECT_FALSE(source.isPlaying()) << "a 50 ms click has ended after 100 ms of mixing";
  source.clip = "Engine";
  source.loop = true;
  source.Play();
  // Paused before any frame has run, so the position must still be exactly zero after half a
  // second of frames, and no tolerance is needed.
  audio.SetPaused(true);
  for (int i = 0; i < 30; ++i) {
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0);
  // Swapped while paused: the looping source outlives the device it started on and moves on once
  // the pause ends.
  audio.SetBackend(nullptr);  // back to silence: the device closes
  audio.SetPaused(false);
  clock.Advance(0.5);
  engine.RunFrame();
  EXPECT_GT(source.time(), 0.0);
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// Sounds made by code are made when first asked for, once, so start-up pays for none.
TEST(ClipMakers, AClipIsMadeOnceWhenFirstAskedFor) {
  VirtualClock clock;
  Engine engine{clock};
  AudioSystem& audio = InstallAudioSystem(engine);
  int made = 0;
  audio.RegisterClipMaker("Beep", [&made] {
    ++made;
    return AudioClip{44100, std::vector<float>(441, 0.5F)};
  });
  audio.RegisterClipMaker("Silent", [&made] {
    ++made;
    return AudioClip{};
  });
  audio.RegisterClipMaker("Replaced", [&made] {
    ++made;
    return AudioClip{44100, {0.1F}};
  });
  ASSERT_TRUE(audio.RegisterClip("Replaced", AudioClip{22050, {0.3F, 0.3F}}));
  EXPECT_EQ(made, 0);
  // The names come sorted, not in order of registration. Listing them makes no clip, as the count
  // of 1 further down shows.
  EXPECT_EQ(audio.ClipNames(), (std::vector<std::string>{"Beep", "Replaced", "Silent"}));
  const AudioClip* beep = audio.FindClip("Beep");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->samples.size(), 441U);
  // The same address as before: the made clip is stored and handed out again, not copied.
  EXPECT_EQ(audio.FindClip("Beep"), beep);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(audio.FindClip("Replaced")->sampleRate, 22050) << "a clip given later wins";
  EXPECT_EQ(audio.FindClip("Silent"), nullptr) << "an empty clip is refused";
  EXPECT_EQ(audio.FindClip("Silent"), nullptr);
  // One for Beep and one for Silent. A maker whose clip was refused is not tried again, and the
  // maker of Replaced never ran.
  EXPECT_EQ(made, 2) << "and not made again";
  EXPECT_EQ(audio.FindClip("Unknown"), nullptr);
}

}  // namespace
}  // namespace bv
