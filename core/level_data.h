#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bv {

/// One route level: which truck is driven, what it carries, where it starts and where the
/// cargo goes. The enumeration names are also the names of scene objects and resources.
struct LevelData {
  enum class StartingPoint : std::int32_t {
    China1,
    China2,
    China3,
    China4,
    India1,
    India2,
    India3,
    Karachi,
    Kpk,
    Lahore,
    SeaPort1,
    SeaPort2,
    SeaPort3,
    SeaPort4,
    SeaPort5,
    Quetta,
  };
  enum class FinalPoint : std::int32_t { China, India, Karachi, Kpk, Lahore, SeaPort, Quetta };
  enum class ThisLevelTruck : std::int32_t {
    SemiTruckForHeavyMachinery,
    IndianTruck,
    SemiTruckCarrierTruckOpen,
    SuperHeavyLogHauler,
    HeavyCarrierTruck6x6,
    TankerTruck,
    SuperCargoTruck,
  };

  /// As authored; the game identifies a level by its position in the list instead.
  std::int32_t LevelNumber = 0;
  /// Seconds, as authored; route levels have no time limit.
  std::int32_t LevelTime = 350;
  std::string CargoName;
  StartingPoint _StartingPoint = StartingPoint::China1;
  FinalPoint _FinalPoint = FinalPoint::China;
  ThisLevelTruck _ThisLevelTruck = ThisLevelTruck::SemiTruckForHeavyMachinery;
};

std::string_view NameOf(LevelData::StartingPoint value);
std::string_view NameOf(LevelData::FinalPoint value);
std::string_view NameOf(LevelData::ThisLevelTruck value);

std::optional<LevelData::StartingPoint> ParseStartingPoint(std::string_view name);
std::optional<LevelData::FinalPoint> ParseFinalPoint(std::string_view name);
std::optional<LevelData::ThisLevelTruck> ParseThisLevelTruck(std::string_view name);

}  // namespace bv
