/*
 * Commits setting changes to SQLite on a worker thread, so callers need not wait for the disk.
 * Enqueue merges writes by key in pending_; Run takes the whole map under the mutex and commits it
 * as one transaction with the lock released. Flush compares the counters queued_ and durable_. The
 * first failed commit ends the worker for good, and from then on Enqueue and Flush return false.
 */
#include "platform/settings/settings_writer.h"

#include <climits>
#include <utility>

#include "platform/settings/settings_schema.h"

namespace bv {

namespace {

bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) {
    return false;
  }
  // An empty view may carry a null pointer, which SQLite would store as NULL.
  const char* data = text.data() == nullptr ? "" : text.data();
  // SQLITE_STATIC means SQLite makes no copy, so the text must stay unchanged until the binding is
  // cleared, which Commit does after each row.
  return sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), SQLITE_STATIC) ==
         SQLITE_OK;
}

bool BindValue(sqlite3_stmt* statement, std::string_view key, const SettingValue& value) {
  if (!BindText(statement, 1, key)) {
    return false;
  }
  // The column that does not match the kind is bound to NULL, as the table's CHECK demands.
  if (const int* number = std::get_if<int>(&value)) {
    return sqlite3_bind_int(statement, 2, kSettingKindInt) == SQLITE_OK &&
           sqlite3_bind_int(statement, 3, *number) == SQLITE_OK &&
           sqlite3_bind_null(statement, 4) == SQLITE_OK;
  }
  return sqlite3_bind_int(statement, 2, kSettingKindString) == SQLITE_OK &&
         sqlite3_bind_null(statement, 3) == SQLITE_OK &&
         BindText(statement, 4, std::get<std::string>(value));
}

std::string DescribeBatch(const std::map<std::string, SettingValue, std::less<>>& batch) {
  // Needs a non-empty batch, which Run guarantees. Three keys starting with a give: "a" and 2 more
  // keys.
  std::string keys = "\"" + batch.begin()->first + "\"";
  if (batch.size() > 1) {
    keys += " and " + std::to_string(batch.size() - 1) + " more keys";
  }
  return keys;
}

}  // namespace

SettingsWriter::SettingsWriter(std::string fileName, SqliteConnection db, SqliteStatement upsert,
                               std::size_t maxPendingKeys)
    : fileName_(std::move(fileName)),
      maxPendingKeys_(maxPendingKeys == 0 ? 1 : maxPendingKeys),
      db_(std::move(db)),
      upsert_(std::move(upsert)),
      thread_([this] { Run(); }) {}

SettingsWriter::~SettingsWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so the worker cannot miss it between testing its condition and going to
    // sleep. Writes still pending are committed before the join returns, unless a commit fails.
    stopping_ = true;
  }
  work_.notify_one();
  thread_.join();
  // The statement goes before its connection.
  upsert_.reset();
}

bool SettingsWriter::Enqueue(std::string_view key, const SettingValue& value) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto waiting = pending_.find(key);
  // Only a new key waits for room; a key already pending is overwritten in place, even when the
  // queue is full.
  if (waiting == pending_.end() && pending_.size() >= maxPendingKeys_) {
    progress_.wait(lock, [this] { return failed_ || pending_.size() < maxPendingKeys_; });
    waiting = pending_.end();
  }
  if (failed_) {
    return false;
  }
  if (waiting == pending_.end()) {
    pending_.emplace(std::string(key), value);
  } else {
    waiting->second = value;
  }
  // Counts writes, not keys: two writes to one pending key add 2 but are stored as one row.
  ++queued_;
  lock.unlock();
  work_.notify_one();
  return true;
}

bool SettingsWriter::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Later writes do not prolong the wait: with queued_ at 5, a commit that reaches 5 is enough.
  const std::uint64_t target = queued_;
  progress_.wait(lock, [&] { return failed_ || durable_ >= target; });
  return !failed_;
}

std::optional<std::string> SettingsWriter::TakeFailure() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Hands the message out once; failed_ stays set.
  return std::exchange(failure_, std::nullopt);
}

std::size_t SettingsWriter::PendingKeys() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.size();
}

void SettingsWriter::Run() {
  for (;;) {
    Batch batch;
    std::uint64_t upTo = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      if (pending_.empty()) {
        return;  // stopping with nothing left to commit
      }
      batch.swap(pending_);
      // Read under the same lock as the swap, so the number covers exactly the writes taken so
      // far.
      upTo = queued_;
    }
    progress_.notify_all();  // the queue has room again

    std::string error;
    const bool committed = Commit(batch, error);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (committed) {
        durable_ = upTo;
      } else {
        failed_ = true;
        failure_ = "store file " + fileName_ + ": could not store " + DescribeBatch(batch) + " (" +
                   error + "); changes are kept in memory only: progress cannot be saved";
        // Writes that arrived during the failed commit are dropped too, because this thread is
        // about to end.
        pending_.clear();
      }
    }
    progress_.notify_all();
    if (!committed) {
      return;
    }
  }
}

bool SettingsWriter::Commit(const Batch& batch, std::string& error) {
  sqlite3* db = db_.get();
  SqliteFailure failure;
  bool stored = ExecFixedSql(db, "BEGIN IMMEDIATE;", failure);
  sqlite3_stmt* statement = upsert_.get();
  for (auto entry = batch.begin(); stored && entry != batch.end(); ++entry) {
    if (!BindValue(statement, entry->first, entry->second)) {
      failure = LastFailure(db, "binding the value of \"" + entry->first + "\"");
      stored = false;
    } else if (sqlite3_step(statement) != SQLITE_DONE) {
      failure = LastFailure(db, "writing \"" + entry->first + "\"");
      stored = false;
    }
    // A statement must be reset before it can be bound again for the next row.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  stored = stored && ExecFixedSql(db, "COMMIT;", failure);
  if (!stored) {
    // SQLite ends the transaction itself after some errors; a rollback is needed only while one is
    // still open.
    if (sqlite3_get_autocommit(db) == 0) {
      SqliteFailure ignored;
      ExecFixedSql(db, "ROLLBACK;", ignored);
    }
    error = failure.message;
  }
  return stored;
}

}  // namespace bv
