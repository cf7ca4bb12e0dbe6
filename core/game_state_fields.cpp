/*
 * Reads and writes the game state by field name, with JSON as the exchange form. Reading builds
 * one object from the shared statics and the manager's mode; writing compares the name down a
 * chain and passes the matching field to a typed setter. Each setter checks the value before it
 * assigns, so a refusal fills the error and leaves the field as it was. A new field needs an entry
 * in both functions to be seen and set.
 */
#include "core/game_state_fields.h"

#include <cstdint>
#include <optional>

#include "core/game_manager.h"
#include "platform/json/json_numbers.h"

namespace bv {

using nlohmann::json;

// The statics need no object, so a null manager just turns "CurrentMode" null and "instance"
// false. "instance" is there for reading alone; WriteGameStateField refuses it as an unknown
// field.
json ReadGameStateFields(const GameManager* manager) {
  return json{
      {"LevelToPlay", GameManager::LevelToPlay},
      {"TotalLevels", GameManager::TotalLevels},
      {"LevelTime", GameManager::LevelTime},
      {"FromNext", GameManager::FromNext},
      {"FirstPlay", GameManager::FirstPlay},
      {"IsGameOverCalled", GameManager::IsGameOverCalled},
      {"Truck", GameManager::Truck},
      {"CargoItemName", GameManager::CargoItemName},
      {"StartingPos", GameManager::StartingPos},
      {"FinalPoint", GameManager::FinalPoint},
      {"CurrentMode", manager != nullptr ? json(manager->CurrentMode) : json(nullptr)},
      {"instance", manager != nullptr},
  };
}

namespace {

bool SetInt(std::int32_t& target, const json& value, const std::string& field, std::string& error) {
  // The kind is tested first, so 3.0, which the JSON library holds as a float, is refused although
  // it is whole. An empty result from JsonToInt32 is refused in the same way.
  const std::optional<std::int32_t> number =
      value.is_number_integer() ? JsonToInt32(value) : std::nullopt;
  if (!number) {
    error = field + " takes a 32-bit integer";
    return false;
  }
  target = *number;
  return true;
}

bool SetBool(bool& target, const json& value, const std::string& field, std::string& error) {
  if (!value.is_boolean()) {
    error = field + " takes true or false";
    return false;
  }
  target = value.get<bool>();
  return true;
}

bool SetString(std::string& target, const json& value, const std::string& field,
               std::string& error) {
  if (!value.is_string()) {
    error = field + " takes a string";
    return false;
  }
  target = value.get<std::string>();
  return true;
}

}  // namespace

bool WriteGameStateField(GameManager* manager, const std::string& field, const json& value,
                         std::string& error) {
  if (field == "LevelToPlay")
    return SetInt(GameManager::LevelToPlay, value, field, error);
  if (field == "TotalLevels")
    return SetInt(GameManager::TotalLevels, value, field, error);
  if (field == "LevelTime")
    return SetInt(GameManager::LevelTime, value, field, error);
  if (field == "FromNext")
    return SetBool(GameManager::FromNext, value, field, error);
  if (field == "FirstPlay")
    return SetBool(GameManager::FirstPlay, value, field, error);
  if (field == "IsGameOverCalled")
    return SetBool(GameManager::IsGameOverCalled, value, field, error);
  if (field == "Truck")
    return SetString(GameManager::Truck, value, field, error);
  if (field == "CargoItemName")
    return SetString(GameManager::CargoItemName, value, field, error);
  if (field == "StartingPos")
    return SetString(GameManager::StartingPos, value, field, error);
  if (field == "FinalPoint")
    return SetString(GameManager::FinalPoint, value, field, error);
  // This field belongs to the object and not to the class, so it alone needs a manager; the fields
  // above can be set before one exists.
  if (field == "CurrentMode") {
    if (manager == nullptr) {
      error = "there is no GameManager yet";
      return false;
    }
    return SetString(manager->CurrentMode, value, field, error);
  }
  // Names are matched exactly, case included, so "truck" ends up here.
  error = "the game state has no field \"" + field + "\"";
  return false;
}

}  // namespace bv
