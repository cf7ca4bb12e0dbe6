#pragma once

#include <array>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>

namespace bv {

/// A country flag the player can fly on the trucks. The list index is the flag's number in
/// the store ("IsFlag" + index + "Unlocked", "CurrentFlag").
struct CountryFlagInfo {
  /// Country name as the game shows it.
  std::string_view name;
  /// The list entry's picture (a sprite of its own, 3:2).
  std::string_view sprite;
  /// The cloth texture: every flag shares one atlas, so switching flags only moves the
  /// texture window (`scale`, `offset`, in texture coordinates 0..1, v down the picture).
  std::string_view clothTexture;
  glm::vec2 scale{1.0F};
  glm::vec2 offset{0.0F};
};

/// One steering-wheel skin: the same picture in the menu's skin list and on the in-level
/// wheel. The index is the skin's number in the store ("CurrentSteeringWheel").
struct SteeringWheelSkinInfo {
  std::string_view name;
  std::string_view sprite;
};

/// The flag cloth atlas: a grid of cells, each holding one flag with a margin of its own
/// edge colours so filtering at a distance never bleeds a neighbour in.
namespace flag_atlas {
inline constexpr std::string_view kTexture = "flags/cloth_atlas";
inline constexpr int kColumns = 4;
inline constexpr int kRows = 4;
/// Pixels of one cell and of the flag inside it (3:2).
inline constexpr int kCellWidth = 192;
inline constexpr int kCellHeight = 128;
inline constexpr int kFlagWidth = 168;
inline constexpr int kFlagHeight = 112;
inline constexpr int kWidth = kColumns * kCellWidth;
inline constexpr int kHeight = kRows * kCellHeight;
}  // namespace flag_atlas

/// Every flag in store order (16; never reorder, only append: the store keeps indices).
std::span<const CountryFlagInfo> CountryFlags();

/// The six skins in store order. Skin 5, the last, is the free one and the first-run choice.
inline constexpr int kSteeringWheelSkinCount = 6;
inline constexpr int kFreeSteeringWheelSkin = kSteeringWheelSkinCount - 1;
const std::array<SteeringWheelSkinInfo, kSteeringWheelSkinCount>& SteeringWheelSkins();

/// The flag at `index`, or null (no flag) for an index outside the list.
const CountryFlagInfo* CountryFlagAt(int index);

}  // namespace bv
