/*
 * Keeps one cloth material as an engine service, made on first request, and points a given
 * material at a country's cell in a texture atlas.
 */
#include "vehicle/flag_material.h"

#include <string>

#include "core/cosmetics_catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bv {

namespace {
// The engine outlives every scene, so the material it holds lives as long as the game.
struct FlagMaterialHolder {
  MaterialPtr material = MakeMaterial("FlagMaterial", glm::vec4(1.0F));
};
}  // namespace

MaterialPtr SharedFlagMaterial(Engine& engine) {
  auto* holder = engine.GetService<FlagMaterialHolder>();
  if (holder == nullptr) {
    holder = &engine.SetService(std::make_shared<FlagMaterialHolder>());
  }
  return holder->material;
}

bool ShowCountryFlag(Material& material, int index) {
  const CountryFlagInfo* flag = CountryFlagAt(index);
  // Checked before the first write, so a bad index cannot leave the texture of one flag with the
  // offset of another.
  if (flag == nullptr) {
    LogError("cosmetics", "no country flag " + std::to_string(index) + " (the list has " +
                              std::to_string(CountryFlags().size()) +
                              "); the flag material is left as it was");
    return false;
  }
  // Changes the material in place, so whatever draws with it shows the new flag.
  material.texture = std::string(flag->clothTexture);
  material.textureScale = flag->scale;
  material.textureOffset = flag->offset;
  return true;
}

}  // namespace bv
