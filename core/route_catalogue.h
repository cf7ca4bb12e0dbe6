#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/level_data.h"

namespace bv {

/// The route levels as read from a content file, with a message for every record that was
/// refused. A refused record is left out; the others keep their order.
struct RouteCatalogue {
  std::vector<LevelData> levels;
  std::vector<std::string> errors;
};

/// Reads and validates the catalogue: the file must hold {"levels": [record, …]}, each record
/// an object with a non-empty "CargoName" and the enumeration names "_StartingPoint",
/// "_FinalPoint" and "_ThisLevelTruck"; "LevelNumber" and "LevelTime" are optional
/// integers. Every error names the file and the record (its 1-based position).
RouteCatalogue LoadRouteCatalogue(const std::filesystem::path& file);
/// The same from text already read; `source` names it in messages.
RouteCatalogue ParseRouteCatalogue(const std::string& text, const std::string& source);

}  // namespace bv
