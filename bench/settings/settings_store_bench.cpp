// Cost of the settings store: what a write costs the main thread (the writer thread commits
// it, WAL with synchronous=FULL), how long until it is durable, the same beside another
// process-style syncing writer, reads from memory, opening a store of a played game's size,
// and the two checks that could run at open (quick_check against integrity_check).
//
// Per-call timings are reported as medians in the counters ("median_us"); the machine is
// shared and noisy, so quote those rather than the means.

#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine/log.h"
#include "platform/settings/sqlite_settings_store.h"

namespace bv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// A store in a fresh folder next to the system temp files (same disk as a real data folder).
class BenchStore {
 public:
  BenchStore() {
    SetMinimumLogLevel(LogLevel::Warning);
    std::string pattern = (fs::temp_directory_path() / "bv-settings-bench-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    store_ = SqliteSettingsStore::Open(folder_ / "settings.db");
    // About as many keys as a game that unlocked flags and wheels holds.
    for (int i = 0; i < 80; ++i) {
      store_->SetString("IsFlag" + std::to_string(i) + "Unlocked", i % 3 == 0 ? "Yes" : "No");
    }
    store_->Flush();
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;

  SqliteSettingsStore* store() { return store_.get(); }
  const fs::path& folder() const { return folder_; }
  fs::path file() const { return folder_ / "settings.db"; }
  void Close() { store_.reset(); }

 private:
  fs::path folder_;
  std::unique_ptr<SqliteSettingsStore> store_;
};

/// Collects one duration per call and reports their median and maximum.
class CallTimes {
 public:
  void Add(Clock::duration took) {
    micros_.push_back(std::chrono::duration<double, std::micro>(took).count());
  }
  void Report(benchmark::State& state, const std::string& prefix = "") {
    if (micros_.empty()) {
      return;
    }
    std::sort(micros_.begin(), micros_.end());
    state.counters[prefix + "median_us"] = micros_[micros_.size() / 2];
    state.counters[prefix + "p99_us"] = micros_[micros_.size() * 99 / 100];
    state.counters[prefix + "max_us"] = micros_.back();
  }

 private:
  std::vector<double> micros_;
};

// A second writer that syncs a file of its own without pause, as another app would.
class SyncingNeighbour {
 public:
  explicit SyncingNeighbour(const fs::path& file)
      : fd_(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)), thread_([this] { Run(); }) {}
  ~SyncingNeighbour() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  SyncingNeighbour(const SyncingNeighbour&) = delete;
  SyncingNeighbour& operator=(const SyncingNeighbour&) = delete;

 private:
  void Run() {
    const std::string block(64 * 1024, 'n');
    while (!stop_) {
      if (write(fd_, block.data(), block.size()) < 0 || fsync(fd_) != 0) {
        return;
      }
    }
  }

  int fd_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// The game's pattern: one write now and then, with the writer idle in between.
void BM_SetIntMainThreadCost(benchmark::State& state) {
  BenchStore bench;
  CallTimes times;
  int value = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.store()->Flush();
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(bench.store()->SetInt("GameplayTime", ++value));
    times.Add(Clock::now() - start);
  }
  times.Report(state);
}
BENCHMARK(BM_SetIntMainThreadCost)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Writes back to back while the writer thread is committing the previous ones.
void BM_SetStringBurst(benchmark::State& state) {
  BenchStore bench;
  CallTimes times;
  int value = 0;
  for (auto _ : state) {
    const std::string text = "MEDIUM " + std::to_string(++value);
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(bench.store()->SetString("TrafficIntensity", text));
    times.Add(Clock::now() - start);
  }
  bench.store()->Flush();
  times.Report(state);
}
BENCHMARK(BM_SetStringBurst)->Unit(benchmark::kMicrosecond);

// From the write to its commit being synced to disk.
void BM_TimeToDurable(benchmark::State& state) {
  BenchStore bench;
  CallTimes times;
  int value = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    bench.store()->SetInt("GameplayTime", ++value);
    benchmark::DoNotOptimize(bench.store()->Flush());
    times.Add(Clock::now() - start);
  }
  times.Report(state);
}
BENCHMARK(BM_TimeToDurable)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// The case that hitched a frame for 54 ms when the commit ran on the main thread.
void BM_SetIntBesideASyncingWriter(benchmark::State& state) {
  BenchStore bench;
  SyncingNeighbour neighbour(bench.folder() / "neighbour.bin");
  CallTimes mainThread;
  CallTimes durable;
  int value = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(bench.store()->SetInt("GameplayTime", ++value));
    mainThread.Add(Clock::now() - start);
    state.PauseTiming();
    bench.store()->Flush();
    durable.Add(Clock::now() - start);
    state.ResumeTiming();
  }
  mainThread.Report(state);
  durable.Report(state, "durable_");
}
BENCHMARK(BM_SetIntBesideASyncingWriter)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_SetUnchangedValue(benchmark::State& state) {
  BenchStore bench;
  bench.store()->SetString("DifficultyLevel", "Hard");
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store()->SetString("DifficultyLevel", "Hard"));
  }
}
BENCHMARK(BM_SetUnchangedValue);

void BM_GetInt(benchmark::State& state) {
  BenchStore bench;
  bench.store()->SetInt("LevelCompleted", 7);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store()->GetInt("LevelCompleted"));
  }
}
BENCHMARK(BM_GetInt);

void BM_GetString(benchmark::State& state) {
  BenchStore bench;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store()->GetString("IsFlag42Unlocked"));
  }
}
BENCHMARK(BM_GetString);

void BM_OpenStore(benchmark::State& state) {
  BenchStore bench;
  const fs::path file = bench.file();
  bench.Close();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SqliteSettingsStore::Open(file));
  }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMicrosecond);

// The check at open on a store of the game's size; argument 0 is quick_check, 1 the full
// integrity_check (the only one that finds rows out of key order).
void BM_StartupCheck(benchmark::State& state) {
  BenchStore bench;
  const fs::path file = bench.file();
  bench.Close();
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  const char* sql = state.range(0) == 0 ? "PRAGMA quick_check;" : "PRAGMA integrity_check;";
  CallTimes times;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
    }
    sqlite3_finalize(statement);
    times.Add(Clock::now() - start);
  }
  sqlite3_close(db);
  times.Report(state);
  state.SetLabel(state.range(0) == 0 ? "quick_check" : "integrity_check");
}
BENCHMARK(BM_StartupCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
