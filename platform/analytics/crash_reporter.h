#pragma once

#include <string>
#include <string_view>

namespace bv {

/// A crash reporter: custom keys whose latest values every report carries, breadcrumb
/// logs, non-fatal reports of caught errors, and fatal reports of uncaught ones.
/// At most kMaxCustomKeys keys; keys and values at most kMaxKeyLength characters. A key
/// or value beyond these is refused with a log line, never shortened.
class CrashReporter {
 public:
  static constexpr std::size_t kMaxCustomKeys = 64;
  static constexpr std::size_t kMaxKeyLength = 1024;

  virtual ~CrashReporter() = default;

  /// Sets (or replaces) a custom key. Returns false when refused.
  virtual bool SetCustomKey(std::string_view key, std::string_view value) = 0;
  /// A breadcrumb line kept for the next report.
  virtual void Log(std::string_view message) = 0;
  /// Reports a caught error; the game goes on.
  virtual void RecordNonFatal(std::string_view type, std::string_view message) = 0;
  /// Whether uncaught errors are reported as fatal (with a stack trace) rather than as
  /// non-fatal. Off until the game switches it on. Safe from any thread.
  virtual void SetReportUncaughtExceptionsAsFatal(bool fatal) = 0;
  /// An error that nothing in the game caught (an exception that escaped a hook).
  virtual void ReportUncaught(std::string_view where, std::string_view what) = 0;
};

}  // namespace bv
