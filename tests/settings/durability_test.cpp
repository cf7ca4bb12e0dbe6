// A writer process killed at random moments loses no acknowledged (flushed) write and never
// leaves a damaged file; a write that runs out of space fails cleanly and the run goes on in
// memory.
//
// The kill loop runs 40 rounds here; BRIMVALE_SETTINGS_KILL_ROUNDS=<n> makes it the long
// run (hundreds of kills) that CI does not do by default.

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/settings/sqlite_settings_store.h"
#include "tests/settings/settings_test_support.h"
#include "tests/settings/writer_process.h"

namespace bv {
namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;
using testing_support::QuickCheck;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriterProcess;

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
  const char* roundsVariable = std::getenv("BRIMVALE_SETTINGS_KILL_ROUNDS");
  const int kRounds = roundsVariable != nullptr ? std::max(2, std::atoi(roundsVariable)) : 40;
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
  RecordProperty("kills", kRounds);
  RecordProperty("acknowledged_writes", acknowledged);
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
  WriterProcess writer(
      {"fill", file.string(), std::to_string(fs::file_size(file) + 48 * std::uintmax_t{1024})},
      writerLog);
  ASSERT_TRUE(writer.started());
  writer.ReadToEnd();
  const int status = writer.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadBytes(writerLog);

  const std::vector<std::string> lines = writer.Lines();
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines.back().rfind("failed ", 0), 0U);
  const int acknowledged = static_cast<int>(lines.size()) - 1;
  // The writer thread's failure reaches the log once, with the key it could not store.
  const std::string logText = ReadBytes(writerLog);
  EXPECT_NE(logText.find("could not store \"Fill" + std::to_string(acknowledged) + "\""),
            std::string::npos)
      << logText;
  EXPECT_EQ(testing_support::CountOccurrences(logText, "[error]"), 1) << logText;
  EXPECT_NE(logText.find("progress cannot be saved"), std::string::npos) << logText;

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
  EXPECT_TRUE(store->Flush());
}

}  // namespace
}  // namespace bv
