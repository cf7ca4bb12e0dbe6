/*
 * Translates between the enumerations of a level and their text names through constant tables.
 * NameOf and the Parse function of one enumeration share a table, so a name read back gives the
 * value it came from. Position is the only link between table and enumeration, so a value added or
 * moved in one must be added or moved in the other.
 */
#include "core/level_data.h"

#include <array>
#include <cstddef>

namespace bv {
namespace {

// In declaration order, so a value's number indexes its name.
constexpr std::array<std::string_view, 16> kStartingPointNames{
    "China1", "China2", "China3",   "China4",   "India1",   "India2",   "India3",   "Karachi",
    "Kpk",    "Lahore", "SeaPort1", "SeaPort2", "SeaPort3", "SeaPort4", "SeaPort5", "Quetta",
};
constexpr std::array<std::string_view, 7> kFinalPointNames{
    "China", "India", "Karachi", "Kpk", "Lahore", "SeaPort", "Quetta",
};
constexpr std::array<std::string_view, 7> kTruckNames{
    "SemiTruckForHeavyMachinery", "IndianTruck", "SemiTruckCarrierTruckOpen", "SuperHeavyLogHauler",
    "HeavyCarrierTruck6x6",       "TankerTruck", "SuperCargoTruck",
};

// A value outside the table gives an empty view instead of a read past the end. A negative value
// becomes a huge index and fails the same test. StartingPoint 7 gives "Karachi"; 16 gives the
// empty view.
template <typename Enum, std::size_t N>
std::string_view Name(const std::array<std::string_view, N>& names, Enum value) {
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : std::string_view();
}

// The match is exact and case-sensitive: "Kpk" among the final points is found at index 3, "kpk"
// gives nullopt.
template <typename Enum, std::size_t N>
std::optional<Enum> Parse(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) {
      return static_cast<Enum>(i);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view NameOf(LevelData::StartingPoint value) {
  return Name(kStartingPointNames, value);
}
std::string_view NameOf(LevelData::FinalPoint value) {
  return Name(kFinalPointNames, value);
}
std::string_view NameOf(LevelData::ThisLevelTruck value) {
  return Name(kTruckNames, value);
}

std::optional<LevelData::StartingPoint> ParseStartingPoint(std::string_view name) {
  return Parse<LevelData::StartingPoint>(kStartingPointNames, name);
}
std::optional<LevelData::FinalPoint> ParseFinalPoint(std::string_view name) {
  return Parse<LevelData::FinalPoint>(kFinalPointNames, name);
}
std::optional<LevelData::ThisLevelTruck> ParseThisLevelTruck(std::string_view name) {
  return Parse<LevelData::ThisLevelTruck>(kTruckNames, name);
}

}  // namespace bv
