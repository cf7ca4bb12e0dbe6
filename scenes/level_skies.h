#pragma once

#include "platform/engine/engine.h"

namespace bv {

/// The sky names the level controllers ask for by day and by night.
namespace level_skies {
inline constexpr const char* kDay = "Day";
inline constexpr const char* kNight = "Night";
}  // namespace level_skies

/// Registers the day and night skies of the driving levels (route world and training ground)
/// in the engine's sky library, making the library when there is none yet. Both grounds share
/// them, so a level looks the same whichever world was built first.
void RegisterLevelSkies(Engine& engine);

}  // namespace bv
