#pragma once

namespace bv {
class Engine;
}

namespace bv::assets {

// Menu icons of the truck cosmetics: white on transparent, tinted by the image colour, like
// the kit's icons.
namespace cosmetic_icons {
/// A pole with a waving flag: the flag button while no flag flies.
inline constexpr const char* kIconFlag = "cosmetics/icon_flag";
/// An eagle with spread wings: the eagle offer's button.
inline constexpr const char* kIconEagle = "cosmetics/icon_eagle";
/// A check mark in a filled disc: the chosen entry of a cosmetic list.
inline constexpr const char* kChosenBadge = "cosmetics/chosen_badge";
}  // namespace cosmetic_icons

/// Registers the icons above (drawn on first use) with the engine's texture library.
void RegisterCosmeticIcons(Engine& engine);

}  // namespace bv::assets
