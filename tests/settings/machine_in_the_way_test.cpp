// When the machine, not the file, stands in the way of the store, the good file stays
// exactly where and as it is: its values are read when they can be, the run keeps them in
// memory, and one error line says progress cannot be saved. Each situation is made in a
// child process (another user, few file handles, a read-only mount, a file size cap), as
// the tests run as root.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/settings/sqlite_settings_store.h"
#include "tests/settings/settings_test_support.h"
#include "tests/settings/writer_process.h"

namespace bv {
namespace {

namespace fs = std::filesystem;
using testing_support::CountOccurrences;
using testing_support::QuickCheck;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
using testing_support::WriterProcess;

constexpr uid_t kRoot = 0;
constexpr uid_t kNobody = 65534;

void Own(const fs::path& path, uid_t user, mode_t mode) {
  ASSERT_EQ(chown(path.c_str(), user, user), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// A run that committed and was killed before it could checkpoint: the commit lives only in
// the "-wal", next to its "-shm".
void CommitAndDie(const fs::path& file, const char* sql) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0;", nullptr, nullptr, nullptr) ==
                        SQLITE_OK &&
                    sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

struct Situation {
  const char* name;
  /// Puts the machine in the way of the good store at `file`.
  std::function<void(const fs::path& folder, const fs::path& file)> make;
  /// Options of the probe process (see tests/settings/writer).
  std::function<std::vector<std::string>(const fs::path& folder)> probeOptions;
  /// Takes the obstacle away again.
  std::function<void(const fs::path& folder, const fs::path& file)> clear;
  /// Whether the values of the killed run's "-wal" are among those read.
  bool readsTheWal = false;
};

void PrintTo(const Situation& situation, std::ostream* out) {
  *out << situation.name;
}

std::vector<std::string> NoOptions(const fs::path&) {
  return {};
}
std::vector<std::string> AsNobody(const fs::path&) {
  return {"--as-nobody"};
}
void Nothing(const fs::path&, const fs::path&) {}
void GiveBackToRoot(const fs::path& folder, const fs::path& file) {
  Own(folder, kRoot, 0700);
  Own(file, kRoot, 0644);
}

class MachineInTheWayTest : public ::testing::TestWithParam<Situation> {};

TEST_P(MachineInTheWayTest, GoodFileStaysAndIsReadButNotSaved) {
  const Situation& situation = GetParam();
  TempFolder data;
  TempFolder logs;
  const fs::path file = data / "settings.db";
  {
    auto store = SqliteSettingsStore::Open(file);
    ASSERT_TRUE(store->SetInt("LevelCompleted", 6));
    ASSERT_TRUE(store->SetString("TrafficIntensity", "OFF"));
  }
  situation.make(data.path(), file);
  const std::string before = ReadBytes(file);
  const std::set<std::string> entriesBefore = data.Entries();

  const fs::path probeLog = logs / "probe.log";
  std::vector<std::string> args = {"probe", file.string()};
  for (const std::string& option : situation.probeOptions(data.path())) {
    args.push_back(option);
  }
  WriterProcess probe(args, probeLog);
  ASSERT_TRUE(probe.started());
  probe.ReadToEnd();
  const int status = probe.Wait();
  const std::string log = ReadBytes(probeLog);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    GTEST_SKIP() << log;
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;

  std::map<std::string, std::vector<std::string>> said;
  for (const std::string& line : probe.Lines()) {
    const std::size_t space = line.find(' ');
    said[line.substr(0, space)].push_back(line.substr(space + 1));
  }
  EXPECT_EQ(said["can_save"], (std::vector<std::string>{"0", "0"})) << log;
  EXPECT_EQ(said["LevelCompleted"], std::vector<std::string>{"6"}) << log;
  EXPECT_EQ(said["TrafficIntensity"], std::vector<std::string>{"OFF"}) << log;
  EXPECT_EQ(said["GameplayTime"],
            std::vector<std::string>{situation.readsTheWal ? "120" : "absent"})
      << log;
  EXPECT_EQ(said["flush"], std::vector<std::string>{"0"}) << "nothing may claim to be saved";
  EXPECT_EQ(said["Probe"], std::vector<std::string>{"1"}) << "the run keeps its writes in memory";
  EXPECT_EQ(CountOccurrences(log, "[error]"), 1) << log;
  EXPECT_EQ(CountOccurrences(log, "progress cannot be saved"), 1) << log;
  EXPECT_EQ(log.find("unusable"), std::string::npos) << log;

  // SQLite may leave the empty companions of its attempts to open; nothing else appears.
  for (const std::string& entry : data.Entries()) {
    if (entriesBefore.count(entry) == 0) {
      EXPECT_TRUE(entry == "settings.db-wal" || entry == "settings.db-shm") << entry;
      if (entry == "settings.db-wal") {
        EXPECT_EQ(fs::file_size(data / entry), 0U) << "nothing may be written";
      }
    }
  }
  EXPECT_TRUE(ReadBytes(file) == before) << "the good file must be left as it was";
  situation.clear(data.path(), file);
  EXPECT_EQ(QuickCheck(file), "ok");
  auto store = SqliteSettingsStore::Open(file);
  EXPECT_TRUE(store->CanSave());
  EXPECT_TRUE(store->movedAsidePath().empty());
  EXPECT_EQ(store->GetInt("LevelCompleted"), 6);
  EXPECT_EQ(store->GetString("TrafficIntensity"), "OFF");
  EXPECT_FALSE(store->HasKey("Probe"));
}

INSTANTIATE_TEST_SUITE_P(
    Situations, MachineInTheWayTest,
    ::testing::Values(
        // A run of another user was killed and left its journal files, readable by it alone.
        Situation{"CompanionsOfAnotherUser",
                  [](const fs::path& folder, const fs::path& file) {
                    WriteBytes(file.string() + "-wal", "");
                    WriteBytes(file.string() + "-shm", std::string(32768, '\0'));
                    Own(file.string() + "-wal", kRoot, 0600);
                    Own(file.string() + "-shm", kRoot, 0600);
                    Own(folder, kNobody, 0755);
                    Own(file, kNobody, 0644);
                  },
                  AsNobody,
                  [](const fs::path& folder, const fs::path& file) {
                    fs::remove(file.string() + "-wal");
                    fs::remove(file.string() + "-shm");
                    GiveBackToRoot(folder, file);
                  }},
        // The same, readable by everyone: SQLite then reads but cannot lock for writing.
        Situation{"CompanionsOfAnotherUserReadableByAll",
                  [](const fs::path& folder, const fs::path& file) {
                    WriteBytes(file.string() + "-wal", "");
                    WriteBytes(file.string() + "-shm", std::string(32768, '\0'));
                    Own(file.string() + "-wal", kRoot, 0644);
                    Own(file.string() + "-shm", kRoot, 0644);
                    Own(folder, kNobody, 0755);
                    Own(file, kNobody, 0644);
                  },
                  AsNobody,
                  [](const fs::path& folder, const fs::path& file) {
                    fs::remove(file.string() + "-wal");
                    fs::remove(file.string() + "-shm");
                    GiveBackToRoot(folder, file);
                  }},
        Situation{"TooFewFileHandles", Nothing,
                  [](const fs::path&) -> std::vector<std::string> {
                    // Room for the main file and one companion, not both.
                    return {"--spare-file-handles", "2"};
                  },
                  Nothing},
        Situation{
            "FolderWhereTheJournalBelongs",
            [](const fs::path&, const fs::path& file) {
              fs::create_directory(file.string() + "-wal");
            },
            NoOptions,
            [](const fs::path&, const fs::path& file) { fs::remove(file.string() + "-wal"); }},
        Situation{"FileNotWritable",
                  [](const fs::path& folder, const fs::path& file) {
                    Own(folder, kNobody, 0755);
                    Own(file, kRoot, 0444);
                  },
                  AsNobody, GiveBackToRoot},
        Situation{"FolderNotWritable",
                  [](const fs::path& folder, const fs::path& file) {
                    Own(folder, kRoot, 0755);
                    Own(file, kNobody, 0644);
                  },
                  AsNobody, GiveBackToRoot},
        Situation{"ReadOnlyFileSystem", Nothing,
                  [](const fs::path& folder) -> std::vector<std::string> {
                    return {"--read-only-mount", folder.string()};
                  },
                  Nothing},
        Situation{"ReadOnlyFileSystemAfterAKilledRun",
                  [](const fs::path&, const fs::path& file) {
                    CommitAndDie(file,
                                 "INSERT INTO settings (key, kind, int_value) VALUES "
                                 "('GameplayTime', 1, 120);");
                  },
                  [](const fs::path& folder) -> std::vector<std::string> {
                    return {"--read-only-mount", folder.string()};
                  },
                  [](const fs::path&, const fs::path& file) {
                    // Root may write again: the killed run's commit is kept.
                    auto store = SqliteSettingsStore::Open(file);
                    EXPECT_EQ(store->GetInt("GameplayTime"), 120);
                  },
                  /*readsTheWal=*/true},
        // No room for the shared-memory file a WAL store needs at start.
        Situation{"DiskFullAtStart", Nothing,
                  [](const fs::path&) -> std::vector<std::string> {
                    return {"--file-size-cap", "16384"};
                  },
                  Nothing}),
    [](const ::testing::TestParamInfo<Situation>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bv
