// Whole-process start-up: from spawning the game in automation mode to the reply of its
// first frame (program start, store open, first scene built and one frame run), and from
// spawning the windowed game to its first frame on screen, split into its stages (run under
// xvfb-run; the game reports the stages with BRIMVALE_STARTUP_TRACE set).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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
  bool ok = ::write(in[1], command.data(), command.size()) == static_cast<ssize_t>(command.size());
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

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Spawns the windowed game and reads its start-up marks until the first present; fills
// `stages` with seconds from the spawn. Ends the game with SIGTERM (a window close).
bool SpawnWindowAndWaitForFirstPresent(const std::string& binary, const std::string& dataDir,
                                       std::map<std::string, double>& stages) {
  int err[2];
  if (::pipe(err) != 0) {
    return false;
  }
  const double start = Now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(err[1], STDERR_FILENO);
    ::close(err[0]);
    ::setenv("BRIMVALE_STARTUP_TRACE", "1", 1);
    ::execl(binary.c_str(), binary.c_str(), "--data-dir", dataDir.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(err[1]);
  std::string text;
  bool presented = false;
  const double deadline = start + 10.0;
  while (!presented && Now() < deadline) {
    pollfd pfd{err[0], POLLIN, 0};
    if (::poll(&pfd, 1, 200) != 1) {
      continue;
    }
    char buf[4096];
    const ssize_t n = ::read(err[0], buf, sizeof buf);
    if (n <= 0) {
      break;
    }
    text.append(buf, static_cast<std::size_t>(n));
    std::size_t eol = 0;
    while ((eol = text.find('\n')) != std::string::npos) {
      const std::string line = text.substr(0, eol);
      text.erase(0, eol + 1);
      char stage[64] = {};
      double at = 0.0;
      if (std::sscanf(line.c_str(), "startup %63s %lf", stage, &at) == 2) {
        stages[stage] = at - start;
        presented = presented || std::string(stage) == "first-present";
      }
    }
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) {
    ::usleep(20000);
  }
  if (::waitpid(pid, &status, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ::close(err[0]);
  return presented;
}

double Median(std::vector<double> v) {
  if (v.empty()) {
    return 0.0;
  }
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Spawn to the first frame on screen. Counters: median milliseconds from the spawn to each
// stage (runtime: store, content and first scene ready; video: SDL's video up; window: the
// window and the GL driver loaded; context: GL current; renderer: the renderer made, no
// program compiled yet; drawn: the first frame's commands issued, with the programs it needs;
// present: the first frame swapped to the screen).
void BM_StartToFirstPresent(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  // BRIMVALE_GAME_BINARY points the run at another build of the game, to compare two.
  const char* other = std::getenv("BRIMVALE_GAME_BINARY");
  const std::string binary = other != nullptr && *other != '\0'
                                 ? std::string(other)
                                 : std::string(BRIMVALE_BINARY_DIR) + "/app/brimvale";
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("brimvale-window-" + std::to_string(::getpid()));
  std::map<std::string, std::vector<double>> all;
  for (auto _ : state) {
    std::map<std::string, double> stages;
    if (!SpawnWindowAndWaitForFirstPresent(binary, dataDir.string(), stages)) {
      state.SkipWithError("the game showed no first frame");
      break;
    }
    state.SetIterationTime(stages["first-present"]);
    for (const auto& [stage, at] : stages) {
      all[stage].push_back(at * 1000.0);
    }
  }
  for (const char* stage :
       {"runtime", "video", "window", "context", "renderer", "drawn", "first-present"}) {
    state.counters[std::string(stage) + "Ms"] = Median(all[stage]);
  }
  std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_StartToFirstPresent)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15)
    ->Repetitions(1);

// The same from a program that only opens a window like the game's, clears it and swaps
// (bench/startup/bare_window): what SDL, the X server and the GL driver cost before any
// game could draw. Counters as above, for the stages it has.
void BM_BareWindowToFirstPresent(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  std::map<std::string, std::vector<double>> all;
  for (auto _ : state) {
    std::map<std::string, double> stages;
    if (!SpawnWindowAndWaitForFirstPresent(BRIMVALE_BARE_WINDOW, "", stages)) {
      state.SkipWithError("the bare window showed no frame");
      break;
    }
    state.SetIterationTime(stages["first-present"]);
    for (const auto& [stage, at] : stages) {
      all[stage].push_back(at * 1000.0);
    }
  }
  for (const char* stage : {"video", "window", "context", "first-present"}) {
    state.counters[std::string(stage) + "Ms"] = Median(all[stage]);
  }
}
BENCHMARK(BM_BareWindowToFirstPresent)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15)
    ->Repetitions(1);

}  // namespace

BENCHMARK_MAIN();
