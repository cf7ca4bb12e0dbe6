// Later builds add schema steps; a file migrates one step at a time and a failing step
// leaves it at the last good version with its values.

#include <sqlite3.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/settings/settings_schema.h"
#include "platform/settings/sqlite_settings_store.h"
#include "tests/settings/settings_test_support.h"

namespace bv {
namespace {

using testing_support::RawQuery;
using testing_support::TempFolder;

// Each test starts from a file that a real store has created at the current version, holding
// LevelCompleted = 9, so a migration that damages existing rows shows up. The steps then run on
// the raw connection db_, with no store open on the file.
class SchemaMigrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      auto store = SqliteSettingsStore::Open(file_);
      ASSERT_NE(store, nullptr);
      ASSERT_TRUE(store->SetInt("LevelCompleted", 9));
    }
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db_), SQLITE_OK);
  }
  void TearDown() override { sqlite3_close(db_); }

  /// The built-in steps followed by `later`.
  std::vector<SchemaStep> WithLater(std::vector<SchemaStep> later) const {
    // Begin and end come from two separate calls, so both must refer to the same storage.
    std::vector<SchemaStep> steps(SettingsSchemaSteps().begin(), SettingsSchemaSteps().end());
    steps.insert(steps.end(), later.begin(), later.end());
    return steps;
  }
  // Reads through a second connection, which sees only what db_ has committed.
  std::string Version() const { return RawQuery(file_, "PRAGMA user_version;").front(); }

  TempFolder folder_;
  // Must stay below folder_, whose path its initializer uses.
  std::filesystem::path file_ = folder_ / "settings.db";
  sqlite3* db_ = nullptr;
};

TEST_F(SchemaMigrationTest, PendingStepsRunOnceInOrder) {
  const int current = CurrentSettingsSchemaVersion();
  // Versions are counted from the current one, so the test still holds when the built-in list
  // grows.
  const std::vector<SchemaStep> steps =
      WithLater({{current + 1, "CREATE TABLE journal (line TEXT);"},
                 {current + 2, "INSERT INTO journal VALUES ('second step');"}});
  SqliteFailure failure;
  ASSERT_TRUE(MigrateSchema(db_, steps, file_.string(), failure)) << failure.message;
  EXPECT_EQ(Version(), std::to_string(current + 2));
  // Already migrated: running again changes nothing.
  ASSERT_TRUE(MigrateSchema(db_, steps, file_.string(), failure)) << failure.message;
  // Exactly one row: a second run of the INSERT step would have left two.
  EXPECT_EQ(RawQuery(file_, "SELECT line FROM journal;"), std::vector<std::string>{"second step"});
  EXPECT_EQ(RawQuery(file_, "SELECT int_value FROM settings WHERE key = 'LevelCompleted';"),
            std::vector<std::string>{"9"});
}

TEST_F(SchemaMigrationTest, FailingStepKeepsTheLastGoodVersionAndTheValues) {
  const int current = CurrentSettingsSchemaVersion();
  // The last step succeeds in its first statement and fails in its second, so the test can tell
  // whether a step is undone as a whole.
  const std::vector<SchemaStep> steps =
      WithLater({{current + 1, "ALTER TABLE settings ADD COLUMN note TEXT;"},
                 {current + 2, "CREATE TABLE half (x); INSERT INTO no_such_table VALUES (1);"}});
  SqliteFailure failure;
  EXPECT_FALSE(MigrateSchema(db_, steps, file_.string(), failure));
  EXPECT_NE(failure.message.find("schema version " + std::to_string(current + 2)),
            std::string::npos)
      << failure.message;
  // The step before the failing one stays committed: the version ends at current + 1, neither back
  // at current nor at current + 2.
  EXPECT_EQ(Version(), std::to_string(current + 1));
  // The CREATE TABLE that had worked was rolled back with its step.
  EXPECT_EQ(RawQuery(file_, "SELECT count(*) FROM sqlite_schema WHERE name = 'half';"),
            std::vector<std::string>{"0"});
  EXPECT_EQ(RawQuery(file_, "SELECT int_value FROM settings WHERE key = 'LevelCompleted';"),
            std::vector<std::string>{"9"});
}

}  // namespace
}  // namespace bv
