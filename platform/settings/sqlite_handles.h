#pragma once

#include <memory>
#include <string>

#include <sqlite3.h>

namespace bv {

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

using SqliteConnection = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

/// What went wrong in a step that talks to SQLite: its result code and message.
struct SqliteFailure {
  int code = SQLITE_OK;
  std::string message;
};

/// The failure of the last call on `db`, prefixed with what was being done.
SqliteFailure LastFailure(sqlite3* db, const std::string& doing);

/// Runs fixed SQL written in this folder (never text from outside). Returns false and
/// fills `failure` when it fails.
bool ExecFixedSql(sqlite3* db, const char* sql, SqliteFailure& failure);

/// Prepares fixed SQL for repeated use.
SqliteStatement PrepareFixedSql(sqlite3* db, const char* sql, SqliteFailure& failure);

}  // namespace bv
