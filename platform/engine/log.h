#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bv {

enum class LogLevel { Debug, Info, Warning, Error };

/// One line per message on standard error: "[level] subsystem: message". Tests can
/// install a sink to read what was logged.
void Log(LogLevel level, std::string_view subsystem, std::string_view message);
inline void LogInfo(std::string_view subsystem, std::string_view message) {
  Log(LogLevel::Info, subsystem, message);
}
inline void LogWarning(std::string_view subsystem, std::string_view message) {
  Log(LogLevel::Warning, subsystem, message);
}
inline void LogError(std::string_view subsystem, std::string_view message) {
  Log(LogLevel::Error, subsystem, message);
}

using LogSink = std::function<void(LogLevel, std::string_view subsystem, std::string_view message)>;

/// Replaces the sink (empty restores standard error) and returns the previous one.
LogSink SetLogSink(LogSink sink);

/// Messages below this level are dropped (default Info).
void SetMinimumLogLevel(LogLevel level);

}  // namespace bv
