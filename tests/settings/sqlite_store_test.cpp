// The file store: what survives a reopen, the schema version, and writes that fail.

#include <sqlite3.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/settings/settings_schema.h"
#include "platform/settings/sqlite_settings_store.h"
#include "tests/settings/settings_test_support.h"

namespace bv {
namespace {

using testing_support::LogCapture;
using testing_support::QuickCheck;
using testing_support::RawQuery;
using testing_support::TempFolder;

// Nothing calls Flush before the first store goes out of scope, so the test also requires closing
// a store to commit the writes still waiting.
TEST(SqliteStoreTest, ValuesSurviveReopenWithTheirTypes) {
  TempFolder folder;
  const auto file = folder / "settings.db";
  {
    auto store = SqliteSettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("LevelCompleted", 4));
    ASSERT_TRUE(store->SetString("TrafficIntensity", "OFF"));
    ASSERT_TRUE(store->SetInt("Changed", 1));
    ASSERT_TRUE(store->SetString("Changed", "now a string"));
    // The explicit lengths keep the zero byte; built from the bare literals, the strings would end
    // at "a" and "x".
    ASSERT_TRUE(store->SetString(std::string("a\0b", 3), std::string("x\0y", 3)));
  }
  auto store = SqliteSettingsStore::Open(file);
  ASSERT_NE(store, nullptr);
  // Five writes but four keys: "Changed" was written twice, and its second write replaced the
  // first along with its type.
  EXPECT_EQ(store->size(), 4U);
  EXPECT_EQ(store->GetInt("LevelCompleted"), 4);
  EXPECT_EQ(store->GetString("LevelCompleted", "d"), "d");
  EXPECT_EQ(store->GetString("TrafficIntensity"), "OFF");
  EXPECT_EQ(store->GetString("Changed"), "now a string");
  EXPECT_EQ(store->GetInt("Changed", -1), -1);
  EXPECT_EQ(store->GetString(std::string("a\0b", 3)), std::string("x\0y", 3));
  EXPECT_TRUE(store->movedAsidePath().empty());
}

TEST(SqliteStoreTest, CreatesMissingFoldersAndRecordsTheSchemaVersion) {
  TempFolder folder;
  // Two folder levels are missing, so creating just the last one would not be enough.
  const auto file = folder.path() / "deep" / "er" / "settings.db";
  auto store = SqliteSettingsStore::Open(file);
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->SetInt("LastPlayedLevel", 1));
  // Closes the store so that the waiting write is committed before the file is examined.
  store.reset();
  EXPECT_EQ(RawQuery(file, "PRAGMA user_version;"),
            std::vector<std::string>{std::to_string(CurrentSettingsSchemaVersion())});
  // WAL mode is recorded in the file itself, so a new connection reports it without setting it.
  EXPECT_EQ(RawQuery(file, "PRAGMA journal_mode;"), std::vector<std::string>{"wal"});
  EXPECT_EQ(QuickCheck(file), "ok");
}

TEST(SqliteStoreTest, FileOfANewerBuildIsUsedAsItIs) {
  TempFolder folder;
  const auto file = folder / "settings.db";
  {
    auto store = SqliteSettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("IsPrivacyAccepted", "Yes"));
  }
  // Raises the version above the built-in one once the store is closed, as if a later build had
  // migrated the file.
  RawQuery(file, "PRAGMA user_version = 99;");
  // Capture starts here so that only the second open is counted.
  LogCapture log;
  auto store = SqliteSettingsStore::Open(file);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetString("IsPrivacyAccepted"), "Yes");
  EXPECT_TRUE(store->movedAsidePath().empty());
  EXPECT_EQ(log.Matching(LogLevel::Warning, {"schema version 99"}).size(), 1U);
  // Opening must not lower the number, or the newer build would run its steps again on tables that
  // already have them.
  EXPECT_EQ(RawQuery(file, "PRAGMA user_version;"), std::vector<std::string>{"99"});
}

TEST(SqliteStoreTest, OtherTablesOfAnUnversionedFileAreKept) {
  TempFolder folder;
  const auto file = folder / "settings.db";
  // A file made with plain SQLite has user_version 0 and no settings table. The store has to add
  // its own table beside `notes` rather than treat the file as damaged and move it aside.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('kept');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  auto store = SqliteSettingsStore::Open(file);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->movedAsidePath().empty());
  ASSERT_TRUE(store->SetInt("LevelCompleted", 2));
  store.reset();
  EXPECT_EQ(RawQuery(file, "SELECT text FROM notes;"), std::vector<std::string>{"kept"});
}

TEST(SqliteStoreTest, FolderThatCannotBeCreatedKeepsSettingsInMemory) {
  TempFolder folder;
  // A regular file where a folder is needed makes creation fail even for root, whom permissions
  // would not stop.
  testing_support::WriteBytes(folder / "file", "not a folder");
  LogCapture log;
  auto store = SqliteSettingsStore::Open(folder.path() / "file" / "settings.db");
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(store->CanSave());
  // False means the value will not be saved, not that it was rejected: the next read returns 2.
  EXPECT_FALSE(store->SetInt("LevelCompleted", 2));
  EXPECT_EQ(store->GetInt("LevelCompleted"), 2);
  EXPECT_FALSE(store->Flush());
  EXPECT_EQ(log.Matching(LogLevel::Error, {"cannot create the folder", "progress cannot be saved"})
                .size(),
            1U);
  // The refused write and the failed flush add no errors of their own to the one from opening.
  EXPECT_EQ(log.Matching(LogLevel::Error, {}).size(), 1U);
  EXPECT_EQ(testing_support::ReadBytes(folder / "file"), "not a folder");
}

}  // namespace
}  // namespace bv
