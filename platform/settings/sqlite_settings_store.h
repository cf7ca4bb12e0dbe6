#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/settings/setting_values.h"
#include "platform/settings/settings_store.h"
#include "platform/settings/sqlite_handles.h"

namespace bv {

/// The settings store kept in one SQLite file (WAL journal, synchronous=FULL): each write
/// is its own committed transaction, synced before the call returns, so a killed process
/// or a power cut loses no acknowledged write. Reads come from a copy of every value
/// loaded at open and changed only after a successful commit. Main thread only.
class SqliteSettingsStore final : public SettingsStore {
 public:
  /// Opens the store at `file`, creating it and its folders when absent. A file that cannot
  /// be opened or fails its integrity check (or a folder in the way) is moved aside, with
  /// its companions, under a "<name>.damaged-<time>" name that is logged, and a fresh store
  /// starts. Returns null (logged) only when no usable store can be had at that path: the
  /// folder cannot be created, the file is locked by another process, or a fresh file cannot
  /// be written either.
  static std::unique_ptr<SqliteSettingsStore> Open(const std::filesystem::path& file);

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
  /// Returns false, logs, and leaves the stored value as it was when the write cannot be
  /// committed (disk full, file locked or read-only, I/O error).
  bool SetInt(std::string_view key, int value) override { return Write(key, value); }
  bool SetString(std::string_view key, std::string_view value) override {
    return Write(key, std::string(value));
  }

  const std::filesystem::path& path() const { return path_; }
  /// Where a damaged file found at open was moved; empty when none was.
  const std::filesystem::path& movedAsidePath() const { return movedAside_; }
  /// Number of keys held.
  std::size_t size() const { return values_.size(); }

 private:
  SqliteSettingsStore(std::filesystem::path path, SqliteConnection db, SqliteStatement upsert,
                      SettingValues values);
  bool Write(std::string_view key, SettingValue value);

  std::filesystem::path path_;
  std::filesystem::path movedAside_;
  SqliteConnection db_;
  SqliteStatement upsert_;
  SettingValues values_;
};

}  // namespace bv
