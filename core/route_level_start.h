#pragma once

#include <string>

namespace bv {

class GameManager;
struct RouteCatalogue;

/// Writes the game state for route level `level` (1-based) from its catalogue record, as
/// the level card does before loading "Play": the route mode, the level number and time,
/// truck, cargo, starting point and destination, and the number of levels. False, with a
/// reason and nothing changed, for a level the catalogue does not have.
bool SetRouteLevelGameState(GameManager& game, const RouteCatalogue& catalogue, int level,
                            std::string& error);

}  // namespace bv
