// Files that cannot be used are moved aside and a fresh store starts; nothing the player
// had is deleted.

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/settings/sqlite_settings_store.h"
#include "tests/settings/settings_test_support.h"

namespace bv {
namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;
using testing_support::QuickCheck;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// A real store of several pages, closed cleanly so everything is in the main file.
void WriteRealStore(const fs::path& file) {
  auto store = SqliteSettingsStore::Open(file);
  ASSERT_NE(store, nullptr);
  // The values alone take 300 × 64 = 19,200 bytes, so the file spans several 4096-byte blocks. The
  // recipes that halve it or overwrite its second and third blocks depend on that size.
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(store->SetString("IsFlag" + std::to_string(i) + "Unlocked",
                                 std::string(64, static_cast<char>('a' + i % 26))));
  }
}

// One way to make the store unusable: a name that becomes the test's suffix, and a recipe that
// leaves the damage at the given path.
struct Damage {
  const char* name;
  std::function<void(const fs::path& file)> make;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// object's raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.name;
}

class DamagedStoreTest : public ::testing::TestWithParam<Damage> {};

// Runs once for each recipe: make the damage, open the store, then check the moved copy, the log
// and the fresh store. The last step reopens the file to show that the replacement is itself
// accepted.
TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreStarts) {
  TempFolder folder;
  const fs::path file = folder / "settings.db";
  GetParam().make(file);
  // Kind and contents have to be taken before Open, which moves the damaged item away from this
  // path.
  const bool wasRegular = fs::is_regular_file(file);
  const std::string before = wasRegular ? ReadBytes(file) : std::string();

  // Capturing starts before Open so that the message logged while moving the file is caught.
  LogCapture log;
  auto store = SqliteSettingsStore::Open(file);
  ASSERT_NE(store, nullptr);

  const fs::path aside = store->movedAsidePath();
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(aside.parent_path(), file.parent_path());
  // rfind with position 0 can match just at the start, so this is a prefix test that leaves the
  // rest of the name free.
  EXPECT_EQ(aside.filename().string().rfind("settings.db.damaged-", 0), 0U) << aside;
  ASSERT_TRUE(fs::exists(aside));
  if (wasRegular) {
    EXPECT_TRUE(ReadBytes(aside) == before) << "the moved file differs from the damaged one";
  } else {
    EXPECT_TRUE(fs::is_directory(aside));
  }
  // Exactly one error may name both paths, so the player's old data can be found from the log.
  EXPECT_EQ(log.Matching(LogLevel::Error, {file.string(), aside.string(), "fresh store"}).size(),
            1U);

  EXPECT_EQ(store->size(), 0U);
  ASSERT_TRUE(store->SetInt("LevelCompleted", 1));
  // Closes the store before the file is checked from outside and opened again.
  store.reset();
  EXPECT_EQ(QuickCheck(file), "ok");
  auto reopened = SqliteSettingsStore::Open(file);
  ASSERT_NE(reopened, nullptr);
  // An empty path means nothing was moved this time, so the replacement store was accepted as it
  // stood.
  EXPECT_TRUE(reopened->movedAsidePath().empty());
  EXPECT_EQ(reopened->GetInt("LevelCompleted"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStoreTest,
    ::testing::Values(Damage{"Garbage",
                             [](const fs::path& file) {
                               std::string bytes;
                               for (int i = 0; i < 5000; ++i) {
                                 // Gives a repeatable byte pattern starting 0, 138, 25. As 7919
                                 // and 251 share no factor, it passes through 251 different values
                                 // before repeating, and it does not begin with SQLite's header
                                 // text.
                                 bytes += static_cast<char>((i * 7919) % 251);
                               }
                               WriteBytes(file, bytes);
                             }},
                      Damage{"PlainText",
                             [](const fs::path& file) { WriteBytes(file, "LevelCompleted=3\n"); }},
                      Damage{"TruncatedStore",
                             [](const fs::path& file) {
                               WriteRealStore(file);
                               // The first half keeps a valid header, but pages that the database
                               // refers to are gone.
                               fs::resize_file(file, fs::file_size(file) / 2);
                             }},
                      Damage{"OverwrittenPages",
                             [](const fs::path& file) {
                               WriteRealStore(file);
                               std::string bytes = ReadBytes(file);
                               // The loop below writes up to byte 12,287, so the file has to be
                               // longer than that.
                               ASSERT_GT(bytes.size(), 3 * 4096U);
                               // Starting at 4096 leaves the first block and its SQLite header
                               // intact. The file still looks like a database, and the damage lies
                               // in the pages behind it.
                               for (std::size_t i = 4096; i < 3 * std::size_t{4096}; ++i) {
                                 bytes[i] = static_cast<char>(i % 13);
                               }
                               WriteBytes(file, bytes);
                             }},
                      Damage{"ForeignSettingsTable",
                             [](const fs::path& file) {
                               sqlite3* db = nullptr;
                               // This is a sound SQLite database whose settings table has other
                               // columns, so the store has to reject it by its schema and not by
                               // corruption.
                               sqlite3_open(file.c_str(), &db);
                               sqlite3_exec(db, "CREATE TABLE settings (name TEXT, data BLOB);",
                                            nullptr, nullptr, nullptr);
                               sqlite3_close(db);
                             }},
                      // Its header forbids writing: every later start would fail to save.
                      Damage{"ReadOnlyMarkInTheHeader",
                             [](const fs::path& file) {
                               WriteRealStore(file);
                               std::string bytes = ReadBytes(file);
                               // Offset 18 in SQLite's header is the write version; a value above
                               // 2 lets the file be read but not written.
                               bytes[18] = '\x03';
                               WriteBytes(file, bytes);
                             }},
                      // Two neighbouring keys swapped in place: only the full check sees it.
                      Damage{"RowsOutOfKeyOrder",
                             [](const fs::path& file) {
                               WriteRealStore(file);
                               std::string bytes = ReadBytes(file);
                               // Both keys are 17 characters long, so swapping them changes
                               // neither the file's size nor any offset in it.
                               const std::string first = "IsFlag100Unlocked";
                               const std::string second = "IsFlag101Unlocked";
                               int swapped = 0;
                               // The shorter prefix also finds keys such as IsFlag10Unlocked and
                               // IsFlag105Unlocked, which the full comparison skips. Moving on by
                               // one byte after a swap keeps the same spot from being swapped
                               // back.
                               for (std::size_t at = 0;
                                    (at = bytes.find("IsFlag10", at)) != std::string::npos; ++at) {
                                 const std::string key = bytes.substr(at, first.size());
                                 if (key == first || key == second) {
                                   bytes.replace(at, first.size(), key == first ? second : first);
                                   ++swapped;
                                 }
                               }
                               // At least two replacements are needed, one for each name; fewer
                               // would leave a duplicate key or an unchanged file.
                               ASSERT_GE(swapped, 2);
                               WriteBytes(file, bytes);
                               ASSERT_EQ(QuickCheck(file), "ok") << "quick_check misses this";
                             }},
                      Damage{"DirectoryInTheWay",
                             [](const fs::path& file) {
                               // The nested file makes the directory non-empty, so it has contents
                               // to lose if it were removed rather than moved.
                               fs::create_directories(file / "inside");
                               WriteBytes(file / "inside" / "note", "kept");
                             }}),
    [](const ::testing::TestParamInfo<Damage>& param) { return std::string(param.param.name); });

TEST(DamagedStoreCompanionsTest, JournalFilesGoAsideWithTheFile) {
  TempFolder folder;
  const fs::path file = folder / "settings.db";
  // A directory in place of the file forces the move, while the two companions beside it are
  // ordinary files.
  fs::create_directories(file);
  WriteBytes(folder / "settings.db-wal", "old wal");
  WriteBytes(folder / "settings.db-shm", "old shm");

  auto store = SqliteSettingsStore::Open(file);
  ASSERT_NE(store, nullptr);
  const fs::path aside = store->movedAsidePath();
  ASSERT_FALSE(aside.empty());
  // Companions take the moved file's new name plus their usual suffix, so the set still belongs
  // together.
  EXPECT_EQ(ReadBytes(aside.string() + "-wal"), "old wal");
  EXPECT_EQ(ReadBytes(aside.string() + "-shm"), "old shm");
  ASSERT_TRUE(store->SetString("Sound", "Off"));
  EXPECT_EQ(QuickCheck(file), "ok");
}

TEST(DamagedStoreCompanionsTest, StaleJournalOfAGarbageFileNeverMeetsTheFreshStore) {
  TempFolder folder;
  const fs::path file = folder / "settings.db";
  WriteBytes(file, std::string(4096, '\x5A'));
  WriteBytes(folder / "settings.db-wal", "old wal");
  WriteBytes(folder / "settings.db-shm", "old shm");

  auto store = SqliteSettingsStore::Open(file);
  ASSERT_NE(store, nullptr);
  ASSERT_FALSE(store->movedAsidePath().empty());
  ASSERT_TRUE(store->SetString("Sound", "Off"));
  // Flushing makes the write reach the disk before the companion files are read. The store stays
  // open, since a clean close can remove them.
  ASSERT_TRUE(store->Flush());
  EXPECT_NE(ReadBytes(folder / "settings.db-wal"), "old wal");
  EXPECT_NE(ReadBytes(folder / "settings.db-shm"), "old shm");
  store.reset();
  EXPECT_EQ(QuickCheck(file), "ok");
  auto reopened = SqliteSettingsStore::Open(file);
  ASSERT_NE(reopened, nullptr);
  // Reading the value after a reopen shows that it was kept by the fresh store and not lost to the
  // old journal.
  EXPECT_EQ(reopened->GetString("Sound"), "Off");
}

TEST(DamagedStoreCompanionsTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
  TempFolder folder;
  const fs::path file = folder / "settings.db";
  std::set<std::string> asides;
  for (int round = 0; round < 3; ++round) {
    // The round number makes each damaged file different. It replaces the fresh store from the
    // round before, which was closed when its loop body ended.
    WriteBytes(file, "garbage " + std::to_string(round) + std::string(2000, '#'));
    auto store = SqliteSettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    asides.insert(store->movedAsidePath().string());
  }
  // A set drops duplicates, so three entries mean that three different paths were used even when
  // the rounds follow each other quickly.
  ASSERT_EQ(asides.size(), 3U);
  for (const std::string& aside : asides) {
    EXPECT_EQ(ReadBytes(aside).rfind("garbage ", 0), 0U) << aside;
  }
}

}  // namespace
}  // namespace bv
