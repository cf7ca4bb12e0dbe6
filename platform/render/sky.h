#pragma once

#include <map>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

namespace bv {

/// A sky material: colours of the gradient from the ground through the horizon to the
/// zenith, the sun disc, and stars for night. The horizon colour is also the fog colour.
struct SkyLook {
  glm::vec3 zenith{0.22F, 0.46F, 0.85F};
  glm::vec3 horizon{0.70F, 0.82F, 0.95F};
  glm::vec3 ground{0.42F, 0.45F, 0.48F};
  /// Brightness of the sun disc (0 hides it).
  float sunDisc = 1.0F;
  /// Density of stars, 0..1.
  float stars = 0.0F;
};

/// Sky materials by name; Environment::skybox picks one. "Noon" and "MidNight" exist from
/// the start. An unknown name shows the noon sky and is logged once.
class SkyLibrary {
 public:
  SkyLibrary();
  void Register(std::string name, const SkyLook& look);
  /// The look for `name`; empty gives the default (noon) sky.
  const SkyLook& Find(std::string_view name) const;

 private:
  std::map<std::string, SkyLook, std::less<>> skies_;
  mutable std::map<std::string, bool, std::less<>> reported_;
};

SkyLook NoonSky();
SkyLook MidnightSky();

}  // namespace bv
