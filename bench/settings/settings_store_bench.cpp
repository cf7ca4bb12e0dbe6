// Cost of the settings store on the main thread: one durable write (WAL, synchronous=FULL,
// synced to disk before it returns), a read from the in-memory copy, and opening a store
// of a played game's size.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/engine/log.h"
#include "platform/settings/sqlite_settings_store.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

/// A store in a fresh folder next to the system temp files (same disk as a real data folder).
class BenchStore {
 public:
  BenchStore() {
    SetMinimumLogLevel(LogLevel::Warning);
    std::string pattern = (fs::temp_directory_path() / "bv-settings-bench-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    store_ = SqliteSettingsStore::Open(folder_ / "settings.db");
    // About as many keys as a game that unlocked flags and wheels holds.
    for (int i = 0; store_ && i < 80; ++i) {
      store_->SetString("IsFlag" + std::to_string(i) + "Unlocked", i % 3 == 0 ? "Yes" : "No");
    }
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;

  SqliteSettingsStore* store() { return store_.get(); }
  fs::path file() const { return folder_ / "settings.db"; }
  void Close() { store_.reset(); }

 private:
  fs::path folder_;
  std::unique_ptr<SqliteSettingsStore> store_;
};

void BM_DurableSetInt(benchmark::State& state) {
  BenchStore bench;
  if (bench.store() == nullptr) {
    state.SkipWithError("no store");
    return;
  }
  int value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store()->SetInt("GameplayTime", ++value));
  }
}
BENCHMARK(BM_DurableSetInt)->Unit(benchmark::kMicrosecond);

void BM_DurableSetString(benchmark::State& state) {
  BenchStore bench;
  if (bench.store() == nullptr) {
    state.SkipWithError("no store");
    return;
  }
  int value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        bench.store()->SetString("TrafficIntensity", "MEDIUM " + std::to_string(++value)));
  }
}
BENCHMARK(BM_DurableSetString)->Unit(benchmark::kMicrosecond);

void BM_SetUnchangedValue(benchmark::State& state) {
  BenchStore bench;
  if (bench.store() == nullptr) {
    state.SkipWithError("no store");
    return;
  }
  bench.store()->SetString("DifficultyLevel", "Hard");
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store()->SetString("DifficultyLevel", "Hard"));
  }
}
BENCHMARK(BM_SetUnchangedValue);

void BM_GetInt(benchmark::State& state) {
  BenchStore bench;
  if (bench.store() == nullptr) {
    state.SkipWithError("no store");
    return;
  }
  bench.store()->SetInt("LevelCompleted", 7);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store()->GetInt("LevelCompleted"));
  }
}
BENCHMARK(BM_GetInt);

void BM_GetString(benchmark::State& state) {
  BenchStore bench;
  if (bench.store() == nullptr) {
    state.SkipWithError("no store");
    return;
  }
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

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
