#include "platform/settings/sqlite_settings_store.h"

#include <climits>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/engine/log.h"
#include "platform/settings/settings_schema.h"
#include "platform/settings/store_file_aside.h"

namespace bv {

namespace {

namespace fs = std::filesystem;

constexpr int kKindInt = 1;
constexpr int kKindString = 2;

// A second game process holding the file is the only expected contender; a short wait
// keeps a contested write from stalling the main thread for long.
constexpr int kBusyTimeoutMilliseconds = 200;

constexpr const char* kUpsertSql =
    "INSERT INTO settings (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value,"
    " text_value = excluded.text_value;";
constexpr const char* kLoadSql = "SELECT key, kind, int_value, text_value FROM settings;";

enum class OpenOutcome { kOpened, kDamaged, kUnavailable };

struct OpenedFile {
  SqliteConnection db;
  SqliteStatement upsert;
  SettingValues values;
};

struct OpenAttempt {
  OpenOutcome outcome = OpenOutcome::kUnavailable;
  SqliteFailure failure;
  OpenedFile file;
};

// Failures that say the file itself is unusable, as opposed to the machine being in the way
// (locked by another process, out of memory or disk, an I/O fault).
bool MeansUnusableFile(int code) {
  switch (code & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_ERROR:  // a schema that is not ours
    case SQLITE_PERM:
      return true;
    default:
      return false;
  }
}

OpenAttempt Failed(SqliteFailure failure) {
  OpenAttempt attempt;
  attempt.outcome =
      MeansUnusableFile(failure.code) ? OpenOutcome::kDamaged : OpenOutcome::kUnavailable;
  attempt.failure = std::move(failure);
  return attempt;
}

OpenAttempt Damaged(std::string why) {
  OpenAttempt attempt;
  attempt.outcome = OpenOutcome::kDamaged;
  attempt.failure = SqliteFailure{SQLITE_CORRUPT, std::move(why)};
  return attempt;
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
    // Still durable with synchronous=FULL, only slower per write.
    LogWarning("settings", "store file " + fileName + " could not use the WAL journal (mode " +
                               mode + "); using the rollback journal");
  }
  return true;
}

// Returns the problems quick_check reports, empty when the file is sound.
std::optional<std::string> QuickCheckProblems(sqlite3* db, SqliteFailure& failure) {
  SqliteStatement statement = PrepareFixedSql(db, "PRAGMA quick_check;", failure);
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
    if (kind == kKindString) {
      values.Put(key, ColumnText(row, 3));
      continue;
    }
    const sqlite3_int64 number = sqlite3_column_int64(row, 2);
    if (kind == kKindInt && number >= INT_MIN && number <= INT_MAX) {
      values.Put(key, static_cast<int>(number));
      continue;
    }
    // Only a hand-edited file gets here; the other keys are still good.
    LogWarning("settings", "store file " + fileName + ": value of \"" + key +
                               "\" is not a 32-bit integer or string; the key reads as absent");
  }
  if (result != SQLITE_DONE) {
    failure = LastFailure(db, "reading the stored values");
    return false;
  }
  return true;
}

OpenAttempt TryOpen(const fs::path& file) {
  const std::string fileName = file.string();
  sqlite3* raw = nullptr;
  const int openResult =
      sqlite3_open_v2(fileName.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  SqliteConnection db(raw);
  if (openResult != SQLITE_OK) {
    SqliteFailure failure{openResult, "opening the file"};
    if (db) {
      failure = LastFailure(db.get(), "opening the file");
    }
    return Failed(std::move(failure));
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMilliseconds);

  // Nothing is written before the file has passed its check and taken our schema, so a
  // damaged or foreign file is moved aside as it was found. Setting the sync mode is the
  // first statement that reads the file: a file that is not a database at all fails here.
  SqliteFailure failure;
  if (!ExecFixedSql(db.get(), "PRAGMA synchronous = FULL;", failure)) {
    return Failed(std::move(failure));
  }
  const std::optional<std::string> problems = QuickCheckProblems(db.get(), failure);
  if (!problems) {
    return Failed(std::move(failure));
  }
  if (!problems->empty()) {
    return Damaged("integrity check failed: " + *problems);
  }
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    LogWarning("settings", "store file " + fileName + " is read-only: no change will be stored");
  }
  if (!MigrateSettingsSchema(db.get(), fileName, failure) ||
      !UseWalJournal(db.get(), fileName, failure)) {
    return Failed(std::move(failure));
  }
  OpenAttempt attempt;
  attempt.file.upsert = PrepareFixedSql(db.get(), kUpsertSql, failure);
  if (!attempt.file.upsert || !LoadValues(db.get(), fileName, attempt.file.values, failure)) {
    attempt.file.upsert.reset();
    return Failed(std::move(failure));
  }
  attempt.outcome = OpenOutcome::kOpened;
  attempt.file.db = std::move(db);
  return attempt;
}

bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) {
    return false;
  }
  // An empty view may carry a null pointer, which SQLite would store as NULL.
  const char* data = text.data() == nullptr ? "" : text.data();
  return sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), SQLITE_STATIC) ==
         SQLITE_OK;
}

bool BindValue(sqlite3_stmt* statement, std::string_view key, const SettingValue& value) {
  if (!BindText(statement, 1, key)) {
    return false;
  }
  if (const int* number = std::get_if<int>(&value)) {
    return sqlite3_bind_int(statement, 2, kKindInt) == SQLITE_OK &&
           sqlite3_bind_int(statement, 3, *number) == SQLITE_OK &&
           sqlite3_bind_null(statement, 4) == SQLITE_OK;
  }
  return sqlite3_bind_int(statement, 2, kKindString) == SQLITE_OK &&
         sqlite3_bind_null(statement, 3) == SQLITE_OK &&
         BindText(statement, 4, std::get<std::string>(value));
}

}  // namespace

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const fs::path& file) {
  const std::string fileName = file.string();
  std::error_code error;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), error);
    if (error) {
      LogError("settings", "cannot create the folder of store file " + fileName + ": " +
                               error.message() + "; no settings store");
      return nullptr;
    }
  }

  fs::path movedAside;
  auto moveAside = [&](const std::string& why) {
    std::string moveError;
    std::optional<fs::path> target = MoveStoreFileAside(file, moveError);
    if (!target) {
      LogError("settings", "store file " + fileName + " is unusable (" + why + ") and " +
                               moveError + "; no settings store");
      return false;
    }
    movedAside = *target;
    LogError("settings", "store file " + fileName + " is unusable (" + why + "); moved it to " +
                             movedAside.string() + " and started a fresh store at " + fileName);
    return true;
  };

  const fs::file_status status = fs::status(file, error);
  if (fs::exists(status) && !fs::is_regular_file(status) && !moveAside("not a regular file")) {
    return nullptr;
  }

  OpenAttempt attempt = TryOpen(file);
  if (attempt.outcome == OpenOutcome::kDamaged && movedAside.empty() &&
      fs::exists(fs::symlink_status(file, error))) {
    if (!moveAside(attempt.failure.message)) {
      return nullptr;
    }
    attempt = TryOpen(file);
  }
  if (attempt.outcome != OpenOutcome::kOpened) {
    LogError("settings", "cannot open store file " + fileName + " (" + attempt.failure.message +
                             "); the file is left as it is; no settings store");
    return nullptr;
  }

  std::unique_ptr<SqliteSettingsStore> store(
      new SqliteSettingsStore(file, std::move(attempt.file.db), std::move(attempt.file.upsert),
                              std::move(attempt.file.values)));
  store->movedAside_ = std::move(movedAside);
  LogInfo("settings",
          "store file " + fileName + " opened with " + std::to_string(store->size()) + " keys");
  return store;
}

SqliteSettingsStore::SqliteSettingsStore(fs::path path, SqliteConnection db, SqliteStatement upsert,
                                         SettingValues values)
    : path_(std::move(path)),
      db_(std::move(db)),
      upsert_(std::move(upsert)),
      values_(std::move(values)) {}

SqliteSettingsStore::~SqliteSettingsStore() = default;

bool SqliteSettingsStore::Write(std::string_view key, SettingValue value) {
  const SettingValue* current = values_.Find(key);
  if (SameSetting(current, value)) {
    return true;  // already stored durably
  }
  sqlite3_stmt* statement = upsert_.get();
  SqliteFailure failure;
  bool stored = false;
  if (!BindValue(statement, key, value)) {
    failure = LastFailure(db_.get(), "binding the value");
  } else if (sqlite3_step(statement) != SQLITE_DONE) {
    failure = LastFailure(db_.get(), "committing");
  } else {
    stored = true;
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (!stored) {
    if (sqlite3_get_autocommit(db_.get()) == 0) {
      SqliteFailure ignored;
      ExecFixedSql(db_.get(), "ROLLBACK;", ignored);
    }
    LogError("settings", "store file " + path_.string() + ": could not store \"" +
                             std::string(key) + "\" (" + failure.message +
                             "); the stored value is unchanged");
    return false;
  }
  WarnOnTypeChange("store file " + path_.string(), key, current, value);
  values_.Put(key, std::move(value));
  return true;
}

}  // namespace bv
