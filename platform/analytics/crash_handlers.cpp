#include "platform/analytics/crash_handlers.h"

#include <execinfo.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/analytics/local_crash_reporter.h"
#include "platform/analytics/stack_trace.h"
#include "platform/engine/engine.h"

namespace bv {
namespace {

constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The module list of a report, as JSON, written before any crash: the signal handler only
// copies it. Two copies, so that a refresh never rewrites the one a handler may be reading.
constexpr std::size_t kModuleListBytes = std::size_t{64} * 1024;
struct ModuleList {
  std::array<char, kModuleListBytes> json{};
  std::size_t size = 0;
};

// Process-wide by nature: terminate and signal handlers cannot carry context.
struct HandlerState {
  std::weak_ptr<LocalCrashReporter> reporter;
  const LocalCrashReporter* reporterAddress = nullptr;
  std::atomic<int> reportsFd{-1};
  std::terminate_handler previousTerminate = nullptr;
  std::array<struct sigaction, kFatalSignals.size()> previousActions{};
  bool installed = false;
  std::atomic<bool> inTerminate{false};
  std::array<ModuleList, 2> modules;
  std::atomic<int> currentModules{0};
  std::uint64_t modulesGeneration = 0;
};

HandlerState& State() {
  static HandlerState state;
  return state;
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "signal";
  }
}

// Async-signal-safe helpers: fixed buffers, no allocation, one write per report.
struct LineBuffer {
  std::array<char, 4096 + kModuleListBytes> data{};
  std::size_t size = 0;
  void Put(const char* s) {
    while (*s != '\0' && size + 1 < data.size()) {
      data[size++] = *s++;
    }
  }
  void PutBytes(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n && size + 1 < data.size(); ++i) {
      data[size++] = s[i];
    }
  }
  void PutHex(std::uintptr_t v) {
    Put("\"0x");
    std::array<char, 2 * sizeof(v)> digits{};
    int n = 0;
    do {
      digits[static_cast<std::size_t>(n++)] = "0123456789abcdef"[v & 0xFU];
      v >>= 4U;
    } while (v != 0 && n < static_cast<int>(digits.size()));
    while (n > 0 && size + 1 < data.size()) {
      data[size++] = digits[static_cast<std::size_t>(--n)];
    }
    Put("\"");
  }
};

// Not on the stack: a report with its module list is too big for a crashing thread's stack.
constinit LineBuffer gFatalLine;

std::string HexText(std::uintptr_t v) {
  std::array<char, 2 + 2 * sizeof(v) + 1> text{};
  std::snprintf(text.data(), text.size(), "0x%jx", static_cast<std::uintmax_t>(v));
  return text.data();
}

// Formats the modules loaded now into the copy the handler is not reading.
void NoteLoadedModules(HandlerState& state) {
  state.modulesGeneration = LoadedModulesGeneration();
  nlohmann::json list = nlohmann::json::array();
  for (const LoadedModule& m : ListLoadedModules()) {
    list.push_back({{"path", m.path},
                    {"base", HexText(m.base)},
                    {"start", HexText(m.start)},
                    {"end", HexText(m.end)},
                    {"buildId", m.buildId}});
  }
  std::string json = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  while (json.size() > kModuleListBytes && !list.empty()) {
    // Too many to keep: the last loaded go (the executable and its libraries come first).
    list.erase(list.size() - 1);
    json = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  const int next = 1 - state.currentModules.load();
  ModuleList& target = state.modules[static_cast<std::size_t>(next)];
  std::memcpy(target.json.data(), json.data(), json.size());
  target.size = json.size();
  state.currentModules.store(next);
}

// A library loaded since (a graphics driver, an audio plug-in) must be in the list too.
void RefreshModulesIfChanged() {
  HandlerState& state = State();
  if (state.installed && LoadedModulesGeneration() != state.modulesGeneration) {
    NoteLoadedModules(state);
  }
}

void OnFatalSignal(int sig) {
  HandlerState& state = State();
  const int fd = state.reportsFd.load();
  if (fd >= 0) {
    std::array<void*, 48> frames{};
    const int count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    LineBuffer& line = gFatalLine;
    line.size = 0;
    line.Put(R"({"fatal":true,"type":")");
    line.Put(SignalName(sig));
    line.Put(
        R"(","message":"fatal signal","where":"","keys":{},"keysFile":"crash-keys.json","logs":[],"stack":[)");
    for (int i = 1; i < count; ++i) {
      if (i > 1) {
        line.Put(",");
      }
      line.PutHex(reinterpret_cast<std::uintptr_t>(frames[static_cast<std::size_t>(i)]));
    }
    line.Put(R"(],"modules":)");
    const ModuleList& modules =
        state.modules[static_cast<std::size_t>(state.currentModules.load())];
    if (modules.size > 0) {
      line.PutBytes(modules.json.data(), modules.size);
    } else {
      line.Put("[]");
    }
    line.Put("}\n");
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data.data(), line.size);
  }
  // Hand the signal on as if we had never been here.
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (kFatalSignals[i] == sig) {
      ::sigaction(sig, &state.previousActions[i], nullptr);
    }
  }
  ::raise(sig);
}

void OnTerminate() {
  HandlerState& state = State();
  if (!state.inTerminate.exchange(true)) {
    std::string what = "std::terminate without an active exception";
    if (std::exception_ptr current = std::current_exception()) {
      try {
        std::rethrow_exception(current);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
        what = "unknown exception";
      }
    }
    if (auto reporter = state.reporter.lock()) {
      reporter->ReportFatal("Terminate", what, "");
    }
  }
  // The abort that follows is this same crash, already reported.
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    ::sigaction(kFatalSignals[i], &state.previousActions[i], nullptr);
  }
  if (state.previousTerminate != nullptr && state.previousTerminate != &OnTerminate) {
    state.previousTerminate();
  }
  std::abort();
}

}  // namespace

void InstallCrashHandlers(Engine& engine, const std::shared_ptr<LocalCrashReporter>& reporter) {
  HandlerState& state = State();
  std::weak_ptr<LocalCrashReporter> weak = reporter;
  engine.SetErrorHandler([weak](std::string_view where, std::string_view what) {
    if (auto r = weak.lock()) {
      r->ReportUncaught(where, what);
    }
  });
  state.reporter = reporter;
  state.reporterAddress = reporter.get();
  state.reportsFd.store(reporter ? reporter->reportsFd() : -1);
  engine.AddFrameStartHook(&RefreshModulesIfChanged);
  if (state.installed) {
    return;
  }
  NoteLoadedModules(state);
  // backtrace() loads its unwinder on first use; do that now, not inside a signal handler.
  std::array<void*, 2> warm{};
  ::backtrace(warm.data(), static_cast<int>(warm.size()));
  state.previousTerminate = std::set_terminate(&OnTerminate);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = &OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(kFatalSignals[i], &action, &state.previousActions[i]);
  }
  state.installed = true;
}

void ForgetCrashReporter(const LocalCrashReporter* reporter) {
  HandlerState& state = State();
  if (state.reporterAddress == reporter) {
    state.reportsFd.store(-1);
    state.reporter.reset();
    state.reporterAddress = nullptr;
  }
}

void UninstallCrashHandlers() {
  HandlerState& state = State();
  if (!state.installed) {
    return;
  }
  std::set_terminate(state.previousTerminate);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    ::sigaction(kFatalSignals[i], &state.previousActions[i], nullptr);
  }
  state.reporter.reset();
  state.reporterAddress = nullptr;
  state.reportsFd.store(-1);
  state.installed = false;
}

}  // namespace bv
