#pragma once

#include "scenes/boot_scenes.h"

namespace bv {

/// The scene a launch starts in, as on a phone: the consent scene, which carries the
/// configured game-state object so the first-run values exist before any menu.
inline constexpr const char* kFirstSceneName = kConsentSceneName;

}  // namespace bv
