#include "platform/settings/store_file_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/engine/log.h"
#include "platform/settings/settings_schema.h"

namespace bv {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUpsertSql =
    "INSERT INTO settings (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value,"
    " text_value = excluded.text_value;";
constexpr const char* kLoadSql = "SELECT key, kind, int_value, text_value FROM settings;";

// The full check, not quick_check: only it finds rows out of key order, which make lookups
// and upserts of a WITHOUT ROWID table go wrong. On a store of the game's size it costs
// about as much as quick_check (bench/settings).
constexpr const char* kCheckSql = "PRAGMA integrity_check;";

// Only SQLite's own verdict on the bytes makes a file damaged; every other failure is the
// machine's.
StoreFileState StateOf(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? StoreFileState::kDamaged
                                                               : StoreFileState::kUnavailable;
}

OpenedStoreFile Failed(StoreFileState state, std::string problem) {
  OpenedStoreFile result;
  result.state = state;
  result.problem = std::move(problem);
  return result;
}

OpenedStoreFile Failed(const SqliteFailure& failure) {
  return Failed(StateOf(failure.code), failure.message);
}

// Whether this process may write the file, the companions it already has, and create new
// ones next to it; checked with the effective ids, as the open itself is. A companion that
// cannot be written (left by another user's run) makes SQLite refuse writes just as a file
// of its own would.
bool FileAndCompanionsWritable(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0 ||
      faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return false;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string companion = file.string() + suffix;
    if (access(companion.c_str(), F_OK) == 0 &&
        faccessat(AT_FDCWD, companion.c_str(), W_OK, AT_EACCESS) != 0) {
      return false;
    }
  }
  return true;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  const int bytes = sqlite3_column_bytes(statement, column);
  return text == nullptr
             ? std::string()
             : std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

bool UseWalJournal(sqlite3* db, const std::string& fileName, SqliteFailure& failure) {
  SqliteStatement statement = PrepareFixedSql(db, "PRAGMA journal_mode = WAL;", failure);
  if (!statement) {
    return false;
  }
  if (sqlite3_step(statement.get()) != SQLITE_ROW) {
    failure = LastFailure(db, "switching to the WAL journal");
    return false;
  }
  const std::string mode = ColumnText(statement.get(), 0);
  if (mode != "wal") {
    // Still durable with synchronous=FULL, only slower per commit.
    LogWarning("settings", "store file " + fileName + " could not use the WAL journal (mode " +
                               mode + "); using the rollback journal");
  }
  return true;
}

// The problems the check reports (empty when the file is sound), or nothing when the check
// could not run.
std::optional<std::string> CheckProblems(sqlite3* db, SqliteFailure& failure) {
  SqliteStatement statement = PrepareFixedSql(db, kCheckSql, failure);
  if (!statement) {
    return std::nullopt;
  }
  std::string problems;
  int rows = 0;
  int result = SQLITE_ROW;
  while ((result = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const std::string line = ColumnText(statement.get(), 0);
    if (line == "ok") {
      continue;
    }
    if (++rows <= 3) {
      problems += (problems.empty() ? "" : "; ") + line;
    }
  }
  if (result != SQLITE_DONE) {
    failure = LastFailure(db, "checking the file");
    return std::nullopt;
  }
  return problems;
}

bool LoadValues(sqlite3* db, const std::string& fileName, SettingValues& values,
                SqliteFailure& failure) {
  SqliteStatement statement = PrepareFixedSql(db, kLoadSql, failure);
  if (!statement) {
    return false;
  }
  int result = SQLITE_ROW;
  while ((result = sqlite3_step(statement.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = statement.get();
    const std::string key = ColumnText(row, 0);
    const int kind = sqlite3_column_int(row, 1);
    if (kind == kSettingKindString) {
      values.Put(key, ColumnText(row, 3));
      continue;
    }
    const sqlite3_int64 number = sqlite3_column_int64(row, 2);
    if (kind == kSettingKindInt && number >= INT_MIN && number <= INT_MAX) {
      values.Put(key, static_cast<int>(number));
      continue;
    }
    // Only a hand-edited file gets here; the other keys are still good.
    std::string message = "store file " + fileName;
    message += ": value of \"" + key;
    message += "\" is not a 32-bit integer or string; the key reads as absent";
    LogWarning("settings", message);
  }
  if (result != SQLITE_DONE) {
    failure = LastFailure(db, "reading the stored values");
    return false;
  }
  return true;
}

bool HasSettingsTable(sqlite3* db, bool& present, SqliteFailure& failure) {
  SqliteStatement statement = PrepareFixedSql(
      db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'settings';",
      failure);
  if (!statement) {
    return false;
  }
  if (sqlite3_step(statement.get()) != SQLITE_ROW) {
    failure = LastFailure(db, "reading the schema");
    return false;
  }
  present = sqlite3_column_int(statement.get(), 0) > 0;
  return true;
}

SqliteConnection OpenConnection(const std::string& name, int flags, SqliteFailure& failure) {
  sqlite3* raw = nullptr;
  const int result = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  SqliteConnection db(raw);
  if (result != SQLITE_OK) {
    failure =
        db ? LastFailure(db.get(), "opening the file")
           : SqliteFailure{result, std::string("opening the file: ") + sqlite3_errstr(result)};
    return nullptr;
  }
  sqlite3_extended_result_codes(db.get(), 1);
  return db;
}

// A "file:" address of the path with the characters that mean something in an address
// escaped.
std::string ImmutableAddress(const fs::path& file) {
  std::error_code ignored;
  const std::string path = fs::absolute(file, ignored).string();
  std::string address = "file:";
  for (const char c : path) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      address += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      address += escaped;
    }
  }
  return address + "?immutable=1";
}

OpenedStoreFile ReadWith(sqlite3* db, const std::string& fileName) {
  SqliteFailure failure;
  const std::optional<std::string> problems = CheckProblems(db, failure);
  if (!problems) {
    return Failed(failure);
  }
  if (!problems->empty()) {
    return Failed(StoreFileState::kDamaged, "integrity check failed: " + *problems);
  }
  bool present = false;
  OpenedStoreFile result;
  if (!HasSettingsTable(db, present, failure) ||
      (present && !LoadValues(db, fileName, result.values, failure))) {
    return Failed(failure);
  }
  result.state = StoreFileState::kOpened;
  return result;
}

}  // namespace

OpenedStoreFile OpenStoreForWriting(const fs::path& file, int busyTimeoutMs) {
  const std::string fileName = file.string();
  SqliteFailure failure;
  SqliteConnection db =
      OpenConnection(fileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, failure);
  if (!db) {
    return Failed(failure);
  }
  sqlite3_busy_timeout(db.get(), busyTimeoutMs);

  // Setting the sync mode is the first statement that reads the file: a file that is not a
  // database at all fails here.
  if (!ExecFixedSql(db.get(), "PRAGMA synchronous = FULL;", failure)) {
    return Failed(failure);
  }
  const std::optional<std::string> problems = CheckProblems(db.get(), failure);
  if (!problems) {
    return Failed(failure);
  }
  if (!problems->empty()) {
    return Failed(StoreFileState::kDamaged, "integrity check failed: " + *problems);
  }
  // SQLite opens a file read-only when the system refuses writing (the machine's fault) or
  // when the file's own header forbids it (the file's fault).
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    return FileAndCompanionsWritable(file)
               ? Failed(StoreFileState::kDamaged,
                        "its header makes it read-only although the file, its companions and "
                        "its folder are writable")
               : Failed(StoreFileState::kUnavailable,
                        "the file, a companion or the folder is not writable");
  }
  // Nothing is written yet: a write lock taken and let go shows whether SQLite will write.
  if (!ExecFixedSql(db.get(), "BEGIN IMMEDIATE;", failure)) {
    // The plain code only: its extended forms name a lock, a recovery or a folder, the
    // machine's side.
    if (failure.code == SQLITE_READONLY && FileAndCompanionsWritable(file)) {
      return Failed(
          StoreFileState::kDamaged,
          "SQLite refuses to write it although the file, its companions and its folder are "
          "writable (" +
              failure.message + ")");
    }
    return Failed(failure);
  }
  ExecFixedSql(db.get(), "ROLLBACK;", failure);

  if (!MigrateSettingsSchema(db.get(), fileName, failure)) {
    // A plain error here is a settings table of some other program.
    return (failure.code & 0xFF) == SQLITE_ERROR
               ? Failed(StoreFileState::kDamaged, "not our settings table: " + failure.message)
               : Failed(failure);
  }
  if (!UseWalJournal(db.get(), fileName, failure)) {
    return Failed(failure);
  }
  OpenedStoreFile result;
  result.upsert = PrepareFixedSql(db.get(), kUpsertSql, failure);
  if (!result.upsert || !LoadValues(db.get(), fileName, result.values, failure)) {
    result.upsert.reset();
    return Failed(failure);
  }
  result.state = StoreFileState::kOpened;
  result.db = std::move(db);
  return result;
}

OpenedStoreFile ReadStoreWithoutWriting(const fs::path& file) {
  const std::string fileName = file.string();
  SqliteFailure failure;
  OpenedStoreFile plain;
  if (SqliteConnection db = OpenConnection(fileName, SQLITE_OPEN_READONLY, failure)) {
    plain = ReadWith(db.get(), fileName);
  } else {
    plain = Failed(failure);
  }
  if (plain.state != StoreFileState::kUnavailable) {
    return plain;
  }

  // Refused (no "-shm" and none can be made, or a companion that cannot be opened): read the
  // main file alone. Commits still in the "-wal" are not seen that way.
  SqliteConnection db =
      OpenConnection(ImmutableAddress(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, failure);
  if (!db) {
    return Failed(StoreFileState::kUnavailable, plain.problem + "; " + failure.message);
  }
  OpenedStoreFile immutable = ReadWith(db.get(), fileName);
  if (immutable.state == StoreFileState::kUnavailable) {
    immutable.problem = plain.problem + "; " + immutable.problem;
    return immutable;
  }
  std::error_code error;
  const fs::path wal(fileName + "-wal");
  if (immutable.state == StoreFileState::kOpened && fs::is_regular_file(wal, error) &&
      fs::file_size(wal, error) > 0) {
    LogWarning("settings", "store file " + fileName + ": the changes in " + wal.string() +
                               " cannot be read (" + plain.problem +
                               "); using the values of the main file");
  }
  return immutable;
}

}  // namespace bv
