#pragma once

#include <sqlite3.h>

#include "platform/settings/sqlite_handles.h"

namespace bv {

/// The schema version this build writes (kept in the file's user_version).
int CurrentSettingsSchemaVersion();

/// Brings the file's schema up to the current version, one step per version, each step
/// in its own transaction together with its new version number, so a crash between
/// steps leaves a file that the next start migrates further. A file from a newer build
/// is left as it is (with a warning): later versions keep the settings table readable.
bool MigrateSettingsSchema(sqlite3* db, const std::string& fileName, SqliteFailure& failure);

}  // namespace bv
