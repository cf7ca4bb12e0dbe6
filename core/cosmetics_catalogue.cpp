/*
 * Holds the flag and steering-wheel lists as compile-time tables and hands out views of them. Cell
 * derives a flag's texture window from its index, so the place in the list also fixes the cell in
 * the atlas. The returned span, reference and pointers refer to static data and stay valid for the
 * whole run.
 */
#include "core/cosmetics_catalogue.h"

namespace bv {

namespace {

// Cells fill the atlas row by row. Index 6 gives column 2, row 1; with margins of 12 and 8 pixels
// the window starts at (396/768, 136/512), about (0.516, 0.266), and spans 0.21875 each way.
constexpr CountryFlagInfo Cell(std::string_view name, std::string_view sprite, int index) {
  using namespace flag_atlas;
  const int column = index % kColumns;
  const int row = index / kColumns;
  const float marginX = static_cast<float>(kCellWidth - kFlagWidth) * 0.5F;
  const float marginY = static_cast<float>(kCellHeight - kFlagHeight) * 0.5F;
  return CountryFlagInfo{
      name,
      sprite,
      kTexture,
      {static_cast<float>(kFlagWidth) / kWidth, static_cast<float>(kFlagHeight) / kHeight},
      {(static_cast<float>(column * kCellWidth) + marginX) / kWidth,
       (static_cast<float>(row * kCellHeight) + marginY) / kHeight}};
}

constexpr std::array<CountryFlagInfo, 16> kFlags{{
    Cell("India", "flags/India", 0),
    Cell("Pakistan", "flags/Pakistan", 1),
    Cell("Bangladesh", "flags/Bangladesh", 2),
    Cell("Turkey", "flags/Turkey", 3),
    Cell("Indonesia", "flags/Indonesia", 4),
    Cell("Brazil", "flags/Brazil", 5),
    Cell("United States", "flags/UnitedStates", 6),
    Cell("United Kingdom", "flags/UnitedKingdom", 7),
    Cell("Germany", "flags/Germany", 8),
    Cell("France", "flags/France", 9),
    Cell("Italy", "flags/Italy", 10),
    Cell("Russia", "flags/Russia", 11),
    Cell("Japan", "flags/Japan", 12),
    Cell("Sweden", "flags/Sweden", 13),
    Cell("Nigeria", "flags/Nigeria", 14),
    Cell("Ukraine", "flags/Ukraine", 15),
}};
// A 17th flag would land in row 4, below the last row 3, so the build stops until the grid grows.
static_assert(kFlags.size() <= static_cast<std::size_t>(flag_atlas::kColumns) * flag_atlas::kRows);

constexpr std::array<SteeringWheelSkinInfo, kSteeringWheelSkinCount> kSkins{{
    {"Sport", "wheel_skins/Sport"},
    {"Classic", "wheel_skins/Classic"},
    {"Rally", "wheel_skins/Rally"},
    {"Chrome", "wheel_skins/Chrome"},
    {"Wood", "wheel_skins/Wood"},
    {"Standard", "wheel_skins/Standard"},
}};

}  // namespace

std::span<const CountryFlagInfo> CountryFlags() {
  return kFlags;
}

const std::array<SteeringWheelSkinInfo, kSteeringWheelSkinCount>& SteeringWheelSkins() {
  return kSkins;
}

const CountryFlagInfo* CountryFlagAt(int index) {
  // The no-flag number -1 ends here too, so a stored choice can be passed in unchecked.
  if (index < 0 || static_cast<std::size_t>(index) >= kFlags.size()) {
    return nullptr;
  }
  return &kFlags[static_cast<std::size_t>(index)];
}

}  // namespace bv
