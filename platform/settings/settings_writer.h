#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/settings/setting_values.h"
#include "platform/settings/sqlite_handles.h"

namespace bv {

/// The settings writer thread: takes the latest value of each changed key from the main
/// thread and commits what has gathered as one transaction (WAL, synchronous=FULL), so a
/// burst of writes costs one sync. The connection belongs to this thread alone once it
/// has started.
///
/// The queue holds at most `maxPendingKeys` distinct keys; writing a key that is already
/// waiting replaces its value and takes no room. A write of a new key into a full queue
/// blocks the caller until the thread has taken the queue for its next commit (at most
/// one commit: nothing is dropped).
///
/// A failed commit ends the thread's work: the failure is kept for the main thread to
/// take (`TakeFailure`), every later `Enqueue` refuses and `Flush` reports the loss.
class SettingsWriter {
 public:
  SettingsWriter(std::string fileName, SqliteConnection db, SqliteStatement upsert,
                 std::size_t maxPendingKeys);
  /// Commits everything still waiting, then stops the thread.
  ~SettingsWriter();
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  /// Queues `value` as the latest value of `key`. False (nothing queued) once a commit
  /// has failed.
  bool Enqueue(std::string_view key, const SettingValue& value);
  /// Blocks until everything queued before the call is committed and synced. False when a
  /// commit failed.
  bool Flush();
  /// The message of the failed commit, handed out once.
  std::optional<std::string> TakeFailure();
  /// Distinct keys waiting for a commit.
  std::size_t PendingKeys() const;

 private:
  using Batch = std::map<std::string, SettingValue, std::less<>>;

  void Run();
  bool Commit(const Batch& batch, std::string& error);

  const std::string fileName_;
  const std::size_t maxPendingKeys_;
  SqliteConnection db_;
  SqliteStatement upsert_;

  mutable std::mutex mutex_;
  std::condition_variable work_;      // the thread waits for writes or the stop
  std::condition_variable progress_;  // callers wait for a commit or for room
  Batch pending_;
  std::uint64_t queued_ = 0;   // number of the last queued write
  std::uint64_t durable_ = 0;  // number of the last write that is on disk
  bool stopping_ = false;
  bool failed_ = false;
  std::optional<std::string> failure_;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace bv
