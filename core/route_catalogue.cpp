/*
 * Turns the JSON text of the route catalogue into LevelData records, collecting a message for each
 * record it refuses. LoadRouteCatalogue reads the file and hands the text to ParseRouteCatalogue,
 * which passes each list entry to ReadRecord. The field readers report failure by an empty
 * optional plus text in a shared error string, and the caller puts source and record number in
 * front of it. No JSON syntax error leaves as an exception; it ends up in the errors list.
 */
#include "core/route_catalogue.h"

#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/json/json_numbers.h"

namespace bv {
namespace {

using nlohmann::json;

// A field added to LevelData's JSON form must be listed here too, or ReadRecord refuses each
// record that uses it.
const std::set<std::string, std::less<>> kKnownFields{
    "LevelNumber", "LevelTime", "CargoName", "_StartingPoint", "_FinalPoint", "_ThisLevelTruck",
};

// An absent field is not an error and gives the fallback. A present one that is a string, a
// fraction or out of range gives nullopt and sets the error.
std::optional<std::int32_t> ReadInt(const json& record, const char* field, std::int32_t fallback,
                                    std::string& error) {
  auto it = record.find(field);
  if (it == record.end()) {
    return fallback;
  }
  // An unsigned literal near 2^64 must not wrap to a small negative number.
  const std::optional<std::int32_t> value =
      it->is_number_integer() ? JsonToInt32(*it) : std::nullopt;
  if (!value) {
    error = std::string(field) + " must be a 32-bit integer";
  }
  return value;
}

// The return type is whatever optional the parser returns, so one template serves all three
// enumerations. Unlike ReadInt there is no fallback: an absent field is an error.
template <typename Parser>
auto ReadEnum(const json& record, const char* field, Parser parse, std::string& error)
    -> decltype(parse(std::string_view())) {
  auto it = record.find(field);
  if (it == record.end() || !it->is_string()) {
    error = std::string(field) + " is missing or not a name";
    return std::nullopt;
  }
  auto value = parse(it->get<std::string>());
  if (!value) {
    error = std::string(field) + " has the unknown name \"" + it->get<std::string>() + "\"";
  }
  return value;
}

std::optional<LevelData> ReadRecord(const json& record, std::string& error) {
  if (!record.is_object()) {
    error = "is not an object";
    return std::nullopt;
  }
  LevelData level;
  auto number = ReadInt(record, "LevelNumber", 0, error);
  auto time = ReadInt(record, "LevelTime", 350, error);
  // Both numbers are read before this test, so when both are bad the LevelTime message replaces
  // the LevelNumber one.
  if (!number || !time) {
    return std::nullopt;
  }
  level.LevelNumber = *number;
  level.LevelTime = *time;
  auto cargo = record.find("CargoName");
  if (cargo == record.end() || !cargo->is_string() || cargo->get<std::string>().empty()) {
    error = "CargoName is missing or empty";
    return std::nullopt;
  }
  level.CargoName = cargo->get<std::string>();
  auto start = ReadEnum(record, "_StartingPoint", ParseStartingPoint, error);
  if (!start) {
    return std::nullopt;
  }
  auto final = ReadEnum(record, "_FinalPoint", ParseFinalPoint, error);
  if (!final) {
    return std::nullopt;
  }
  auto truck = ReadEnum(record, "_ThisLevelTruck", ParseThisLevelTruck, error);
  if (!truck) {
    return std::nullopt;
  }
  level._StartingPoint = *start;
  level._FinalPoint = *final;
  level._ThisLevelTruck = *truck;
  // Refusing unknown keys catches misspelt optional fields: "LevelTme" would otherwise be ignored
  // and leave the time at 350.
  for (const auto& [key, value] : record.items()) {
    if (kKnownFields.find(key) == kKnownFields.end()) {
      error = "has the unknown field \"" + key + "\"";
      return std::nullopt;
    }
  }
  return level;
}

}  // namespace

RouteCatalogue ParseRouteCatalogue(const std::string& text, const std::string& source) {
  RouteCatalogue catalogue;
  const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  // The order matters: operator[] on a const json needs an existing key, so contains is asked
  // first.
  if (root.is_discarded() || !root.is_object() || !root.contains("levels") ||
      !root["levels"].is_array()) {
    catalogue.errors.push_back(source + ": not a JSON object with a \"levels\" list");
  } else {
    const json& records = root["levels"];
    // A refused record leaves no gap. If the second of three is bad, the error says record 2, and
    // the third record lands at index 1 and is played as level 2.
    for (std::size_t i = 0; i < records.size(); ++i) {
      std::string error;
      if (auto level = ReadRecord(records[i], error)) {
        catalogue.levels.push_back(std::move(*level));
      } else {
        std::string message = source;
        message.append(": record ").append(std::to_string(i + 1)).append(" ").append(error);
        catalogue.errors.push_back(std::move(message));
      }
    }
  }
  for (const std::string& error : catalogue.errors) {
    LogError("content", error);
  }
  return catalogue;
}

RouteCatalogue LoadRouteCatalogue(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // This path logs its own message because it returns before ParseRouteCatalogue, which logs the
  // others.
  if (!in) {
    RouteCatalogue catalogue;
    catalogue.errors.push_back(file.string() + ": cannot be read");
    LogError("content", catalogue.errors.back());
    return catalogue;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseRouteCatalogue(text.str(), file.string());
}

}  // namespace bv
