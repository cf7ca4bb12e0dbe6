#pragma once

#include <string_view>

#include "platform/audio/audio_clip.h"

namespace bv {

class AudioSystem;

/// The sounds of the game, made by code when each first plays (no sound files ship). Names:
/// "Brake" (tyre squeal), "PressureRelease" (air-brake hiss), "TickTock" (one second of the
/// countdown, loops), "Success", "Failure", "Error", "Shutter", "ButtonClick",
/// "AdBreakAlert", "Engine" (a diesel at idle that loops; raise the pitch with the
/// revolutions), "NightAmbience" (crickets, loops), "Unlocked" (a cosmetic unlocked) and
/// "EagleCry" (the eagle companion's call).
void RegisterGeneratedClips(AudioSystem& audio);

/// One of the clips above by name, 44.1 kHz mono; empty for an unknown name.
AudioClip MakeGeneratedClip(std::string_view name);

/// The revolutions per minute at which the "Engine" clip plays at pitch 1.
inline constexpr float kEngineClipRpm = 800.0F;

}  // namespace bv
