#pragma once

#include <span>
#include <string>

#include <sqlite3.h>

#include "platform/settings/sqlite_handles.h"

namespace bv {

/// The `kind` column of the settings table: an integer in int_value, or a string in
/// text_value.
constexpr int kSettingKindInt = 1;
constexpr int kSettingKindString = 2;

/// One step of the store's schema: the SQL that brings a file from version
/// `toVersion - 1` to `toVersion`. Steps are appended for later versions and never edited
/// once shipped.
struct SchemaStep {
  int toVersion;
  const char* sql;
};

/// The steps of this build, in order; the last one's version is the current version.
std::span<const SchemaStep> SettingsSchemaSteps();
int CurrentSettingsSchemaVersion();

/// Brings the file's schema (its user_version) up to the last of `steps`, running each
/// pending step in its own transaction together with its new version number, so a crash or
/// a failing step leaves the file at the last completed version with its data intact. A
/// file from a newer build is left as it is (with a warning): later versions keep the
/// settings table readable.
bool MigrateSchema(sqlite3* db, std::span<const SchemaStep> steps, const std::string& fileName,
                   SqliteFailure& failure);

inline bool MigrateSettingsSchema(sqlite3* db, const std::string& fileName,
                                  SqliteFailure& failure) {
  return MigrateSchema(db, SettingsSchemaSteps(), fileName, failure);
}

}  // namespace bv
