/*
 * Copies one catalogue record into the game state that a level scene reads, turning the
 * enumeration values into their names.
 */
#include "core/route_level_start.h"

#include "core/game_manager.h"
#include "core/level_data.h"
#include "core/route_catalogue.h"

namespace bv {

bool SetRouteLevelGameState(GameManager& game, const RouteCatalogue& catalogue, int level,
                            std::string& error) {
  const int count = static_cast<int>(catalogue.levels.size());
  // Checked before the first write, so a refused level leaves the earlier state whole. With 40
  // records, level 40 reads index 39, while 0 and 41 are refused.
  if (level < 1 || level > count) {
    error = "route level " + std::to_string(level) + " is not in the catalogue (it has " +
            std::to_string(count) + " levels)";
    return false;
  }
  const LevelData& record = catalogue.levels[static_cast<std::size_t>(level - 1)];
  game.CurrentMode = "brimvalemode";
  // CurrentMode belongs to the given game object, but these are static members of GameManager,
  // shared by the whole program; MyCargo::SetUpCargo later looks up its item by CargoItemName.
  GameManager::LevelToPlay = level;
  GameManager::TotalLevels = count;
  GameManager::LevelTime = record.LevelTime;
  GameManager::Truck = std::string(NameOf(record._ThisLevelTruck));
  GameManager::CargoItemName = record.CargoName;
  GameManager::StartingPos = std::string(NameOf(record._StartingPoint));
  GameManager::FinalPoint = std::string(NameOf(record._FinalPoint));
  return true;
}

}  // namespace bv
