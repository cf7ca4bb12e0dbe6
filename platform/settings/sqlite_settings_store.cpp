/*
 * Serves settings from a map in memory and passes changed values to a writer thread that puts them
 * on disk. Opening ends in a store with a writer or, when the file cannot be used, in one without,
 * which still takes values but reports that it cannot save. A failed commit leads to that second
 * state too, and nothing leads back. The writer keeps its failure until a call on the main thread
 * collects it, so the log line appears at the next write, flush, query or destruction.
 */
#include "platform/settings/sqlite_settings_store.h"

#include <optional>
#include <system_error>
#include <utility>

#include "platform/engine/log.h"
#include "platform/settings/settings_writer.h"
#include "platform/settings/store_file_aside.h"
#include "platform/settings/store_file_open.h"

namespace bv {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNotSaving = "progress cannot be saved";

}  // namespace

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const fs::path& file,
                                                               const SqliteStoreOptions& options) {
  const std::string fileName = file.string();
  // The null writer makes the store memory-only: the constructor derives `canSave_` from it, and
  // that flag or a null check guards each use of the writer.
  auto inMemory = [&](SettingValues values) {
    return std::unique_ptr<SqliteSettingsStore>(
        new SqliteSettingsStore(file, std::move(values), nullptr));
  };

  std::error_code error;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), error);
    if (error) {
      LogError("settings", "cannot create the folder of store file " + fileName + ": " +
                               error.message() + "; settings are kept in memory: " + kNotSaving);
      return inMemory({});
    }
  }

  // The one case that is not SQLite's verdict: a folder or other non-file where the store
  // belongs can never become a store, and renaming it loses nothing.
  std::optional<std::string> damage;
  OpenedStoreFile opened;
  // An absent file, or one whose status cannot be read, passes on to the open, which creates it or
  // reports the problem.
  const fs::file_status status = fs::status(file, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    damage = "not a regular file";
  } else {
    opened = OpenStoreForWriting(file, options.busyTimeoutMs);
    // Only a name that is still in the folder can be moved aside; symlink_status also counts a
    // link whose target is gone.
    if (opened.state == StoreFileState::kDamaged && fs::exists(fs::symlink_status(file, error))) {
      damage = opened.problem;
    }
  }

  fs::path movedAside;
  if (damage) {
    // A failed open carries no connection, so this store does not hold the file while it is
    // renamed.
    std::string moveError;
    std::optional<fs::path> target = MoveStoreFileAside(file, moveError);
    if (!target) {
      LogError("settings", "store file " + fileName + " is unusable (" + *damage + ") and " +
                               moveError + "; settings are kept in memory: " + kNotSaving);
      return inMemory({});
    }
    movedAside = *target;
    // The name is free now, so this open creates an empty database. A second failure of whatever
    // kind is not moved aside again, which keeps this from looping.
    opened = OpenStoreForWriting(file, options.busyTimeoutMs);
    if (opened.state != StoreFileState::kOpened) {
      LogError("settings", "store file " + fileName + " is unusable (" + *damage +
                               "); moved it to " + movedAside.string() +
                               ", but a fresh store cannot be written either (" + opened.problem +
                               "); settings are kept in memory: " + kNotSaving);
      std::unique_ptr<SqliteSettingsStore> store = inMemory({});
      store->movedAside_ = std::move(movedAside);
      return store;
    }
    LogError("settings", "store file " + fileName + " is unusable (" + *damage + "); moved it to " +
                             movedAside.string() + " and started a fresh store at " + fileName);
  }

  if (opened.state != StoreFileState::kOpened) {
    // The machine is in the way: the file stays exactly as it is.
    OpenedStoreFile read = ReadStoreWithoutWriting(file);
    if (read.state == StoreFileState::kOpened) {
      LogError("settings",
               "store file " + fileName + " cannot be written (" + opened.problem + "); read its " +
                   std::to_string(read.values.size()) +
                   " keys and left the file as it is; settings are kept in memory: " + kNotSaving);
    } else {
      LogError("settings",
               "store file " + fileName + " cannot be written (" + opened.problem + ") nor read (" +
                   read.problem +
                   "); left the file as it is; settings are kept in memory: " + kNotSaving);
    }
    // A failed read carries no values, so the store then starts empty.
    return inMemory(std::move(read.values));
  }

  auto writer = std::make_unique<SettingsWriter>(fileName, std::move(opened.db),
                                                 std::move(opened.upsert), options.maxPendingKeys);
  std::unique_ptr<SqliteSettingsStore> store(
      new SqliteSettingsStore(file, std::move(opened.values), std::move(writer)));
  store->movedAside_ = std::move(movedAside);
  LogInfo("settings",
          "store file " + fileName + " opened with " + std::to_string(store->size()) + " keys");
  return store;
}

SqliteSettingsStore::SqliteSettingsStore(fs::path path, SettingValues values,
                                         std::unique_ptr<SettingsWriter> writer)
    : path_(std::move(path)),
      values_(std::move(values)),
      writer_(std::move(writer)),
      canSave_(writer_ != nullptr) {}

SqliteSettingsStore::~SqliteSettingsStore() {
  // Flushing here, while the writer still exists, lets a failure of the last commit be logged. The
  // writer's own destructor also commits what waits, but nobody could collect its failure
  // afterwards.
  if (writer_ != nullptr && canSave_ && !writer_->Flush()) {
    TakeWriterFailure();
  }
}

bool SqliteSettingsStore::CanSave() const {
  // The flag is tested first because a memory-only store has no writer to ask.
  if (canSave_) {
    TakeWriterFailure();
  }
  return canSave_;
}

bool SqliteSettingsStore::Flush() {
  if (canSave_ && !writer_->Flush()) {
    TakeWriterFailure();
  }
  return canSave_;
}

std::size_t SqliteSettingsStore::pendingWrites() const {
  return writer_ == nullptr ? 0 : writer_->PendingKeys();
}

void SqliteSettingsStore::TakeWriterFailure() const {
  // The message is handed out once, so a failure is logged once however many calls follow. Needs a
  // non-null writer.
  if (std::optional<std::string> failure = writer_->TakeFailure()) {
    canSave_ = false;
    LogError("settings", *failure);
  }
}

bool SqliteSettingsStore::Write(std::string_view key, SettingValue value) {
  const SettingValue* current = values_.Find(key);
  // An equal value queues nothing, but still goes through `CanSave` so that a commit failure that
  // has arrived since is noticed.
  if (SameSetting(current, value)) {
    return CanSave();  // already queued or stored
  }
  if (canSave_ && !writer_->Enqueue(key, value)) {
    TakeWriterFailure();
  }
  // Must run before `Put`, which replaces the old value that `current` refers to.
  WarnOnTypeChange("store file " + path_.string(), key, current, value);
  // The value is kept even when it could not be queued, so reads stay current after saving has
  // stopped.
  values_.Put(key, std::move(value));
  return canSave_;
}

}  // namespace bv
