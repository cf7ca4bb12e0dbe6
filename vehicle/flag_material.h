#pragma once

#include "platform/render/material.h"

namespace bv {

class Engine;

/// The one cloth material of every truck flag, in the menu and in the level scene. The
/// engine keeps it across scene loads, so a flag chosen in the menu flies on the trucks of
/// the next level. Made on first use: white cloth until a flag is shown.
MaterialPtr SharedFlagMaterial(Engine& engine);

/// Shows flag `index` of the country list on `material` (texture, scale and offset of its
/// atlas cell). An index outside the list leaves the material as it is, logs, and returns
/// false.
bool ShowCountryFlag(Material& material, int index);

}  // namespace bv
