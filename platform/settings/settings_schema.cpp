/*
 * Creates and upgrades the SQLite settings table, tracking progress in the file's user_version.
 * MigrateSchema reads that number and passes each later step to RunStep, which commits the step's
 * SQL and its new version together. The steps must be in ascending order, since the last one is
 * taken as the target.
 */
#include "platform/settings/settings_schema.h"

#include <span>
#include <string>

#include "platform/engine/log.h"

namespace bv {

namespace {

// kind is kSettingKindInt (1) or kSettingKindString (2). Keys compare byte for byte
// (BINARY collation), so they are case-sensitive.
constexpr SchemaStep kSchemaSteps[] = {
    {1,
     "CREATE TABLE settings ("
     " key TEXT PRIMARY KEY NOT NULL,"
     " kind INTEGER NOT NULL CHECK (kind IN (1, 2)),"
     " int_value INTEGER,"
     " text_value TEXT,"
     " CHECK ((kind = 1 AND int_value IS NOT NULL AND text_value IS NULL) OR"
     "        (kind = 2 AND text_value IS NOT NULL AND int_value IS NULL))"
     ") WITHOUT ROWID;"},
};

bool ReadUserVersion(sqlite3* db, int& version, SqliteFailure& failure) {
  SqliteStatement statement = PrepareFixedSql(db, "PRAGMA user_version;", failure);
  if (!statement) {
    return false;
  }
  if (sqlite3_step(statement.get()) != SQLITE_ROW) {
    failure = LastFailure(db, "reading the schema version");
    return false;
  }
  version = sqlite3_column_int(statement.get(), 0);
  return true;
}

bool RunStep(sqlite3* db, const SchemaStep& step, SqliteFailure& failure) {
  // IMMEDIATE takes the write lock at the start, so a busy file fails here and not halfway through
  // the step.
  if (!ExecFixedSql(db, "BEGIN IMMEDIATE;", failure)) {
    return false;
  }
  // The version number is one of ours, never outside text.
  const std::string setVersion = "PRAGMA user_version = " + std::to_string(step.toVersion) + ";";
  // A failure stops the chain before COMMIT, so the version cannot advance without its tables.
  if (ExecFixedSql(db, step.sql, failure) && ExecFixedSql(db, setVersion.c_str(), failure) &&
      ExecFixedSql(db, "COMMIT;", failure)) {
    return true;
  }
  // The rollback's own error goes into a separate object, so the caller still sees what made the
  // step fail.
  SqliteFailure ignored;
  ExecFixedSql(db, "ROLLBACK;", ignored);
  return false;
}

}  // namespace

std::span<const SchemaStep> SettingsSchemaSteps() {
  return kSchemaSteps;
}

int CurrentSettingsSchemaVersion() {
  return SettingsSchemaSteps().back().toVersion;
}

bool MigrateSchema(sqlite3* db, std::span<const SchemaStep> steps, const std::string& fileName,
                   SqliteFailure& failure) {
  const int target = steps.empty() ? 0 : steps.back().toVersion;
  int version = 0;
  if (!ReadUserVersion(db, version, failure)) {
    return false;
  }
  if (version > target) {
    LogWarning("settings", "store file " + fileName + " has schema version " +
                               std::to_string(version) + ", newer than this build's " +
                               std::to_string(target) + "; using it as it is");
    return true;
  }
  for (const SchemaStep& step : steps) {
    // SQLite gives a new file version 0, so it runs every step, while a file at version 1 skips
    // step 1.
    if (step.toVersion <= version) {
      continue;
    }
    if (!RunStep(db, step, failure)) {
      failure.message =
          "migrating to schema version " + std::to_string(step.toVersion) + ": " + failure.message;
      return false;
    }
    // Creating the first table in a new file is not reported as a migration.
    if (version > 0) {
      LogInfo("settings", "store file " + fileName + " migrated to schema version " +
                              std::to_string(step.toVersion));
    }
    version = step.toVersion;
  }
  return true;
}

}  // namespace bv
