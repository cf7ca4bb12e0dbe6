#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace bv {

/// Renames a store file that cannot be used, with its -wal, -shm and -journal
/// companions, to "<name>.damaged-<UTC time>" (plus "-2", "-3"… when taken) in the same
/// folder, so the player's data is kept for inspection and a fresh store can start.
/// Returns the new path of the main file, or nothing (with `error` filled) when it could
/// not be moved.
std::optional<std::filesystem::path> MoveStoreFileAside(const std::filesystem::path& file,
                                                        std::string& error);

}  // namespace bv
