#pragma once

#include <filesystem>
#include <string>

#include "platform/settings/setting_values.h"
#include "platform/settings/sqlite_handles.h"

namespace bv {

/// How an attempt to open the store file ended.
enum class StoreFileState {
  kOpened,
  /// SQLite itself reports the file corrupt or not a database, the check at open finds
  /// damage, its header forbids writing although the file and folder are writable, or it
  /// holds a settings table that is not ours.
  kDamaged,
  /// The machine is in the way (permissions, file handles, a read-only or full disk, a lock
  /// or a folder where a companion file belongs); the file may be perfectly good.
  kUnavailable,
};

struct OpenedStoreFile {
  StoreFileState state = StoreFileState::kUnavailable;
  /// Why it is not `kOpened`.
  std::string problem;
  /// The connection and its prepared upsert: for the writer, only from `OpenStoreForWriting`.
  SqliteConnection db;
  SqliteStatement upsert;
  SettingValues values;
};

/// Opens (creating when absent) the file for reading and writing: checks it, brings its
/// schema up to date, switches it to the WAL journal with synchronous=FULL and loads every
/// value. Nothing is written before the check has passed, so a damaged file is still as it
/// was found.
OpenedStoreFile OpenStoreForWriting(const std::filesystem::path& file, int busyTimeoutMs);

/// Reads the values of a file that cannot be written, never changing it: a plain read-only
/// open first (SQLite reads a WAL file that way when its "-shm" exists or can be made), and
/// when that is refused an immutable open, which reads the main file alone. The result
/// carries no connection.
OpenedStoreFile ReadStoreWithoutWriting(const std::filesystem::path& file);

}  // namespace bv
