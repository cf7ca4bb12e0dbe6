// A writer process killed at random moments loses no acknowledged write and never leaves
// a damaged file; a write that runs out of space fails cleanly.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/settings/sqlite_settings_store.h"
#include "tests/settings/settings_test_support.h"

extern char** environ;

namespace bv {
namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;
using testing_support::QuickCheck;
using testing_support::ReadBytes;
using testing_support::TempFolder;

/// The writer helper with its standard output on a pipe and its log in a file.
class WriterProcess {
 public:
  WriterProcess(const std::vector<std::string>& args, const fs::path& logFile) {
    int fds[2];
    if (pipe(fds) != 0) {
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<std::string> all = {BRIMVALE_SETTINGS_WRITER};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~WriterProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) {
      close(out_);
    }
  }
  WriterProcess(const WriterProcess&) = delete;
  WriterProcess& operator=(const WriterProcess&) = delete;

  bool started() const { return pid_ > 0 && out_ >= 0; }

  /// Reads what is available within `timeoutMs`; false at end of output.
  bool ReadSome(int timeoutMs) {
    pollfd wait{out_, POLLIN, 0};
    if (poll(&wait, 1, timeoutMs) <= 0) {
      return true;
    }
    char buffer[4096];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) {
      return false;
    }
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  void ReadToEnd() {
    while (ReadSome(10000)) {
    }
  }
  /// Whole lines printed so far.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = output_.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(output_.substr(start, end - start));
    }
    return lines;
  }
  void Kill() { kill(pid_, SIGKILL); }
  /// The wait status.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

TEST(SettingsDurabilityTest, KilledWriterLosesNoAcknowledgedWrite) {
  TempFolder data;
  TempFolder logs;
  const fs::path file = data / "settings.db";
  const fs::path writerLog = logs / "writer.log";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMs(0, 25);

  int acknowledged = 0;
  int roundsWithWrites = 0;
  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriterProcess writer({"count", file.string()}, writerLog);
    ASSERT_TRUE(writer.started());
    // Odd rounds die anywhere from start-up (recovering the last kill) onwards; even rounds
    // die in the middle of the stream of writes.
    if (round % 2 == 0) {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (writer.Lines().empty() && std::chrono::steady_clock::now() < limit &&
             writer.ReadSome(50)) {
      }
      ASSERT_FALSE(writer.Lines().empty()) << ReadBytes(writerLog);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMs(random) * 1000 + 137));
    writer.Kill();
    const int status = writer.Wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer ended on its own: " << ReadBytes(writerLog);
    writer.ReadToEnd();
    const std::vector<std::string> lines = writer.Lines();
    if (!lines.empty()) {
      const int last = std::stoi(lines.back());
      ASSERT_GT(last, acknowledged);
      acknowledged = last;
      ++roundsWithWrites;
    }

    // What the killed process left must open cleanly and hold every acknowledged write;
    // the one write in flight when it died may or may not have landed.
    ASSERT_EQ(QuickCheck(file), "ok");
    LogCapture log;
    auto store = SqliteSettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->movedAsidePath().empty());
    EXPECT_TRUE(log.Matching(LogLevel::Error, {}).empty());
    const int counter = store->GetInt("Counter");
    ASSERT_GE(counter, acknowledged);
    ASSERT_LE(counter, acknowledged + 1);
    // "Label" is written just before "Counter", so it is never behind it.
    const std::string label = store->GetString("Label");
    if (counter > 0) {
      EXPECT_TRUE(label == std::to_string(counter) || label == std::to_string(counter + 1))
          << "Label " << label << ", Counter " << counter;
    }
    acknowledged = counter;
  }
  EXPECT_GE(roundsWithWrites, kRounds / 2);
  EXPECT_EQ(data.Entries(), (std::set<std::string>{"settings.db"}))
      << "nothing may be moved aside, and a clean close leaves no journal";
}

TEST(SettingsDurabilityTest, WriteThatRunsOutOfSpaceFailsAndKeepsEverythingStored) {
  TempFolder data;
  TempFolder logs;
  const fs::path file = data / "settings.db";
  {
    auto store = SqliteSettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("LevelCompleted", 6));
  }
  const fs::path writerLog = logs / "writer.log";
  WriterProcess writer({"fill", file.string(), std::to_string(fs::file_size(file) + 48 * 1024)},
                       writerLog);
  ASSERT_TRUE(writer.started());
  writer.ReadToEnd();
  const int status = writer.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadBytes(writerLog);

  const std::vector<std::string> lines = writer.Lines();
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines.back().rfind("failed ", 0), 0U);
  EXPECT_NE(lines.back().find(" absent"), std::string::npos)
      << "a failed write must not be read back";
  const int acknowledged = static_cast<int>(lines.size()) - 1;
  EXPECT_NE(
      ReadBytes(writerLog).find("could not store \"Fill" + std::to_string(acknowledged) + "\""),
      std::string::npos)
      << ReadBytes(writerLog);

  EXPECT_EQ(QuickCheck(file), "ok");
  auto store = SqliteSettingsStore::Open(file);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->movedAsidePath().empty());
  EXPECT_EQ(store->GetInt("LevelCompleted"), 6);
  for (int i = 0; i < acknowledged; ++i) {
    EXPECT_EQ(store->GetString("Fill" + std::to_string(i)),
              std::string(1500, 'x') + std::to_string(i));
  }
  EXPECT_FALSE(store->HasKey("Fill" + std::to_string(acknowledged)));
  EXPECT_TRUE(store->SetString("AfterSpaceReturned", "Yes"));
}

}  // namespace
}  // namespace bv
