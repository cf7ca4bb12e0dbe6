/*
 * Keeps sky looks by name and falls back to the noon look for an empty or unknown one.
 */
#include "platform/render/sky.h"

#include "platform/engine/log.h"

namespace bv {

SkyLook NoonSky() {
  return SkyLook{};
}

SkyLook MidnightSky() {
  SkyLook s;
  s.zenith = {0.01F, 0.015F, 0.05F};
  s.horizon = {0.05F, 0.07F, 0.14F};
  s.ground = {0.02F, 0.02F, 0.03F};
  s.sunDisc = 0.0F;
  s.stars = 1.0F;
  return s;
}

SkyLibrary::SkyLibrary() {
  Register("Noon", NoonSky());
  Register("MidNight", MidnightSky());
}

// A name already present has its look replaced.
void SkyLibrary::Register(std::string name, const SkyLook& look) {
  skies_[std::move(name)] = look;
}

const SkyLook& SkyLibrary::Find(std::string_view name) const {
  // Held apart from the map, so registering another "Noon" leaves the fallback unchanged.
  static const SkyLook kDefault = NoonSky();
  if (name.empty()) {
    return kDefault;
  }
  auto it = skies_.find(name);
  if (it != skies_.end()) {
    return it->second;
  }
  // The insertion succeeds on a name's first miss alone, which limits the warning to one.
  if (reported_.emplace(std::string(name), true).second) {
    LogWarning("render", "unknown sky material '" + std::string(name) + "', showing the noon sky");
  }
  return kDefault;
}

}  // namespace bv
