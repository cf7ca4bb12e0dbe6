#include "platform/analytics/crash_handlers.h"

#include <execinfo.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <exception>
#include <string>

#include "platform/analytics/local_crash_reporter.h"
#include "platform/engine/engine.h"

namespace bv {
namespace {

constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Process-wide by nature: terminate and signal handlers cannot carry context.
struct HandlerState {
  std::weak_ptr<LocalCrashReporter> reporter;
  const LocalCrashReporter* reporterAddress = nullptr;
  std::atomic<int> reportsFd{-1};
  std::terminate_handler previousTerminate = nullptr;
  std::array<struct sigaction, kFatalSignals.size()> previousActions{};
  bool installed = false;
  std::atomic<bool> inTerminate{false};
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
  std::array<char, 4096> data{};
  std::size_t size = 0;
  void Put(const char* s) {
    while (*s != '\0' && size + 1 < data.size()) {
      data[size++] = *s++;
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

void OnFatalSignal(int sig) {
  HandlerState& state = State();
  const int fd = state.reportsFd.load();
  if (fd >= 0) {
    std::array<void*, 48> frames{};
    const int count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    LineBuffer line;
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
    line.Put("]}\n");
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
  if (state.installed) {
    return;
  }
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
