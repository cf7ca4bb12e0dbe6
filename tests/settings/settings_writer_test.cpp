// Writes leave the main thread: reads see every write at once, the writer thread commits
// them in groups, its queue stays bounded, and a commit that fails is handed back once.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/settings/sqlite_settings_store.h"
#include "tests/settings/settings_test_support.h"

namespace bv {
namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;
using testing_support::RawQuery;
using testing_support::TempFolder;

// Another process's connection that holds the file's write lock until released.
class WriteLock {
 public:
  explicit WriteLock(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteLock() {
    Release();
    sqlite3_close(db_);
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

  bool held() const { return held_; }
  void Release() {
    if (held_) {
      sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
      held_ = false;
    }
  }

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

std::string Stored(const fs::path& file, const std::string& key) {
  const std::string sql = "SELECT coalesce(int_value, text_value) FROM settings WHERE key = '" +
                          key + "';";  // keys of this test only
  const std::vector<std::string> rows = RawQuery(file, sql.c_str());
  return rows.empty() ? "absent" : rows.front();
}

TEST(SettingsWriterTest, ReadsSeeWritesAtOnceAndFlushMakesThemDurable) {
  TempFolder folder;
  const fs::path file = folder / "settings.db";
  auto store = SqliteSettingsStore::Open(file);
  ASSERT_TRUE(store->CanSave());
  for (int minute = 1; minute <= 50; ++minute) {
    ASSERT_TRUE(store->SetInt("GameplayTime", minute * 60));
    ASSERT_EQ(store->GetInt("GameplayTime"), minute * 60);
  }
  ASSERT_TRUE(store->SetString("DifficultyLevel", "Hard"));
  EXPECT_EQ(store->GetString("DifficultyLevel"), "Hard");

  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(store->pendingWrites(), 0U);
  // Another connection sees the commit while the store is still open.
  EXPECT_EQ(Stored(file, "GameplayTime"), "3000");
  EXPECT_EQ(Stored(file, "DifficultyLevel"), "Hard");
}

TEST(SettingsWriterTest, FullQueueMakesANewKeyWaitAndLosesNothing) {
  TempFolder folder;
  const fs::path file = folder / "settings.db";
  constexpr std::size_t kCapacity = 4;
  auto store = SqliteSettingsStore::Open(file, {kCapacity, /*busyTimeoutMs=*/10000});
  ASSERT_TRUE(store->SetInt("Key0", 0));
  ASSERT_TRUE(store->Flush());

  // The writer takes the next write and then waits for the lock, so the queue fills behind it.
  auto lock = std::make_unique<WriteLock>(file);
  ASSERT_TRUE(lock->held());
  std::atomic<bool> sawFull = false;
  std::thread releaser([&] {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (store->pendingWrites() < kCapacity && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sawFull = store->pendingWrites() == kCapacity;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the next key waits meanwhile
    lock.reset();
  });

  ASSERT_TRUE(store->SetInt("Key0", 1));
  for (int minute = 0; minute < 100; ++minute) {
    // The latest value of a waiting key replaces the earlier one and takes no room.
    ASSERT_TRUE(store->SetInt("GameplayTime", minute));
    ASSERT_LE(store->pendingWrites(), kCapacity);
  }
  for (int i = 1; i < 20; ++i) {
    ASSERT_TRUE(store->SetInt("Key" + std::to_string(i), i));
    ASSERT_LE(store->pendingWrites(), kCapacity);
    ASSERT_EQ(store->GetInt("Key" + std::to_string(i)), i);
  }
  releaser.join();
  EXPECT_TRUE(sawFull);
  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(Stored(file, "GameplayTime"), "99");
  EXPECT_EQ(Stored(file, "Key0"), "1");
  for (int i = 1; i < 20; ++i) {
    EXPECT_EQ(Stored(file, "Key" + std::to_string(i)), std::to_string(i));
  }
}

TEST(SettingsWriterTest, FailedCommitIsLoggedOnceAndTheRunGoesOnInMemory) {
  TempFolder folder;
  const fs::path file = folder / "settings.db";
  {
    auto store = SqliteSettingsStore::Open(file, {256, /*busyTimeoutMs=*/50});
    ASSERT_TRUE(store->SetInt("GameplayTime", 60));
    ASSERT_TRUE(store->Flush());

    WriteLock lock(file);
    ASSERT_TRUE(lock.held());
    LogCapture log;
    store->SetInt("GameplayTime", 120);
    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->CanSave());
    EXPECT_EQ(store->GetInt("GameplayTime"), 120);
    EXPECT_FALSE(store->SetString("NewKey", "value"));
    EXPECT_EQ(store->GetString("NewKey"), "value");
    EXPECT_FALSE(store->Flush());
    lock.Release();
    EXPECT_FALSE(store->SetInt("GameplayTime", 180)) << "a failed store does not start again";
    EXPECT_EQ(log.Matching(LogLevel::Error,
                           {file.string(), "\"GameplayTime\"", "progress cannot be saved"})
                  .size(),
              1U);
    EXPECT_EQ(log.Matching(LogLevel::Error, {}).size(), 1U);
  }
  auto reopened = SqliteSettingsStore::Open(file);
  EXPECT_TRUE(reopened->CanSave());
  EXPECT_EQ(reopened->GetInt("GameplayTime"), 60);
  EXPECT_FALSE(reopened->HasKey("NewKey"));
}

}  // namespace
}  // namespace bv
