/*
 * Drops messages below a shared minimum level and hands the rest to an installed sink or, with
 * none installed, to standard error.
 */
#include "platform/engine/log.h"

#include <cstdio>

namespace bv {
namespace {

// The one process-wide logging configuration; the engine writes it only at start-up
// and from tests.
struct LogConfig {
  LogSink sink;
  LogLevel minimum = LogLevel::Info;
};

LogConfig& Config() {
  // Built on first use, so a message logged during static initialization of another source file
  // still finds a configuration.
  static LogConfig config;
  return config;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace

void Log(LogLevel level, std::string_view subsystem, std::string_view message) {
  LogConfig& config = Config();
  if (level < config.minimum) {
    return;
  }
  if (config.sink) {
    config.sink(level, subsystem, message);
    return;
  }
  // A string_view need not end in a null character, so each length is passed as the `int` that
  // `%.*s` expects.
  std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), static_cast<int>(subsystem.size()),
               subsystem.data(), static_cast<int>(message.size()), message.data());
}

LogSink SetLogSink(LogSink sink) {
  LogSink previous = std::move(Config().sink);
  Config().sink = std::move(sink);
  return previous;
}

void SetMinimumLogLevel(LogLevel level) {
  Config().minimum = level;
}

}  // namespace bv
