/*
 * Turns saved and catalogued cosmetics into what the level scene can use: a stored flag number
 * becomes the picture on one material, and the wheel skins become sprite names.
 */
#include "scenes/play_cosmetics.h"

#include "core/cosmetic_choice.h"
#include "core/cosmetics_catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/settings/settings_store.h"
#include "vehicle/flag_material.h"

namespace bv {

void ApplyStoredFlag(Engine& engine) {
  SettingsStore* store = engine.GetService<SettingsStore>();
  if (store == nullptr) {
    LogError("play", "no settings store: the trucks fly no flag");
    return;
  }
  const int flag = StoredFlyingFlag(*store, static_cast<int>(CountryFlags().size()), "play");
  // Zero is a real flag; a negative number leaves the cloth untouched.
  if (flag >= 0) {
    ShowCountryFlag(*SharedFlagMaterial(engine), flag);
  }
}

std::vector<std::string> SteeringWheelSkinSprites() {
  std::vector<std::string> sprites;
  for (const SteeringWheelSkinInfo& skin : SteeringWheelSkins()) {
    sprites.emplace_back(skin.sprite);
  }
  return sprites;
}

}  // namespace bv
