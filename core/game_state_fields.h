#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace bv {

class GameManager;

/// Every field of the game state by its name, as the automation driver shows it.
/// `CurrentMode` is null while no GameManager exists.
nlohmann::json ReadGameStateFields(const GameManager* manager);

/// Sets one field by name, as the menu does before loading a level. Returns false with a
/// reason for an unknown field or a value of the wrong type.
bool WriteGameStateField(GameManager* manager, const std::string& field,
                         const nlohmann::json& value, std::string& error);

}  // namespace bv
