#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/settings/setting_values.h"
#include "platform/settings/settings_store.h"

namespace bv {

class SettingsWriter;

struct SqliteStoreOptions {
  /// Distinct keys waiting for the writer before a write of another key waits for it.
  std::size_t maxPendingKeys = 256;
  /// How long the writer waits, in milliseconds, for another process holding the file.
  int busyTimeoutMs = 1000;
};

/// The settings store kept in one SQLite file (WAL journal, synchronous=FULL). The values
/// live in memory, loaded once at open: reads and writes never touch the disk on the
/// calling thread. Each write queues the key's latest value for the settings writer thread,
/// which commits whatever has gathered in one transaction right away; `Flush` waits for
/// that. A killed process loses at most the writes of the last commit in flight, and never
/// finds a damaged file. Main thread only.
class SqliteSettingsStore final : public SettingsStore {
 public:
  /// Opens the store at `file`, creating it and its folders when absent. Never null.
  ///
  /// A file that SQLite reports corrupt or not a database, that fails the check at open,
  /// whose header forbids writing while the file and its folder are writable, or that holds
  /// another program's settings table (or a folder in its place) is moved aside with its
  /// companions under a "<name>.damaged-<time>" name that is logged, and a fresh store
  /// starts.
  ///
  /// When the machine is in the way (permissions, file handles, a read-only or full disk,
  /// a lock, a folder where a companion belongs) the file is left exactly as it is: its
  /// values are read if they can be and kept in memory, `CanSave` is false, and one error
  /// line says that progress cannot be saved.
  static std::unique_ptr<SqliteSettingsStore> Open(const std::filesystem::path& file,
                                                   const SqliteStoreOptions& options = {});

  /// Commits everything still queued before returning.
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  bool HasKey(std::string_view key) const override { return values_.Has(key); }
  int GetInt(std::string_view key, int defaultValue = 0) const override {
    return values_.GetInt(key, defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override {
    return values_.GetString(key, defaultValue);
  }
  /// Visible to every read at once; returns false when the store cannot save.
  bool SetInt(std::string_view key, int value) override { return Write(key, value); }
  bool SetString(std::string_view key, std::string_view value) override {
    return Write(key, std::string(value));
  }

  /// False from open when the file cannot be written, and from the moment a commit failed
  /// (logged once, on this thread): the run goes on with its values in memory.
  bool CanSave() const override;
  bool Flush() override;

  const std::filesystem::path& path() const { return path_; }
  /// Where a damaged file found at open was moved; empty when none was.
  const std::filesystem::path& movedAsidePath() const { return movedAside_; }
  /// Number of keys held.
  std::size_t size() const { return values_.size(); }
  /// Distinct keys waiting for the writer.
  std::size_t pendingWrites() const;

 private:
  SqliteSettingsStore(std::filesystem::path path, SettingValues values,
                      std::unique_ptr<SettingsWriter> writer);
  bool Write(std::string_view key, SettingValue value);
  // Logs a failure the writer handed back and stops saving.
  void TakeWriterFailure() const;

  std::filesystem::path path_;
  std::filesystem::path movedAside_;
  SettingValues values_;
  std::unique_ptr<SettingsWriter> writer_;
  mutable bool canSave_;
};

}  // namespace bv
