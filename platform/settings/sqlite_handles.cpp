/*
 * Runs and prepares SQL on a connection the caller owns, and turns a failing call at once into a
 * code and message, since a later call on the connection can overwrite both.
 */
#include "platform/settings/sqlite_handles.h"

namespace bv {

SqliteFailure LastFailure(sqlite3* db, const std::string& doing) {
  // Callers that need only the primary code mask this one with 0xFF.
  const int code = sqlite3_extended_errcode(db);
  return SqliteFailure{code, doing + ": " + sqlite3_errmsg(db)};
}

bool ExecFixedSql(sqlite3* db, const char* sql, SqliteFailure& failure) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) {
    return true;
  }
  failure = LastFailure(db, std::string("running \"") + sql + "\"");
  return false;
}

SqliteStatement PrepareFixedSql(sqlite3* db, const char* sql, SqliteFailure& failure) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
    failure = LastFailure(db, std::string("preparing \"") + sql + "\"");
    sqlite3_finalize(raw);
    return nullptr;
  }
  return SqliteStatement(raw);
}

}  // namespace bv
