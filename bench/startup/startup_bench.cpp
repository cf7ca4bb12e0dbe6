// Whole-process start-up: from spawning the game in automation mode to the reply of its
// first frame (program start, store open, first scene built and one frame run).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

namespace {

// Returns false when the game gave no reply within the limit.
bool SpawnAndWaitForFirstFrame(const std::string& binary, const std::string& dataDir) {
  int in[2];
  int out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) {
    return false;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::close(STDERR_FILENO);
    ::execl(binary.c_str(), binary.c_str(), "--automation", "--data-dir", dataDir.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  const std::string command = "{\"cmd\":\"step\",\"frames\":1}\n{\"cmd\":\"quit\"}\n";
  bool ok = ::write(in[1], command.data(), command.size()) ==
            static_cast<ssize_t>(command.size());
  char c = 0;
  pollfd pfd{out[0], POLLIN, 0};
  ok = ok && ::poll(&pfd, 1, 10000) == 1 && ::read(out[0], &c, 1) == 1;
  ::close(in[1]);
  ::close(out[0]);
  int status = 0;
  if (!ok) {
    ::kill(pid, SIGKILL);
  }
  ::waitpid(pid, &status, 0);
  return ok;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  const std::string binary = std::string(BRIMVALE_BINARY_DIR) + "/app/brimvale";
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("brimvale-startup-" + std::to_string(::getpid()));
  const bool fresh = state.range(0) == 1;
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      std::filesystem::remove_all(dataDir);
      state.ResumeTiming();
    }
    if (!SpawnAndWaitForFirstFrame(binary, dataDir.string())) {
      state.SkipWithError("the game gave no first frame");
      break;
    }
  }
  std::filesystem::remove_all(dataDir);
}
// 1: a first launch (fresh data folder); 0: a later launch.
BENCHMARK(BM_StartToFirstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
