#pragma once

#include <atomic>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/analytics/append_file.h"
#include "platform/analytics/crash_reporter.h"

namespace bv {

/// One report as written to crash-reports.jsonl.
struct CrashReport {
  bool fatal = false;
  /// "NonFatal", "UncaughtException", "Terminate", or the signal's name.
  std::string type;
  std::string message;
  /// Where it happened, when known (component, hook and object of an escaped exception).
  std::string where;
  std::vector<std::string> stack;
  std::map<std::string, std::string> keys;
  std::vector<std::string> logs;
};

/// The crash reporter of the desktop build. Custom keys are kept in crash-keys.json
/// (replaced whole through a rename at every change); reports are appended, one JSON
/// object a line, to crash-reports.jsonl. Both live in the data folder. Used on the main
/// thread, except SetReportUncaughtExceptionsAsFatal and the fatal paths.
class LocalCrashReporter final : public CrashReporter {
 public:
  static constexpr const char* kKeysFile = "crash-keys.json";
  static constexpr const char* kReportsFile = "crash-reports.jsonl";
  /// Breadcrumb lines kept for the next report; older ones go first.
  static constexpr std::size_t kMaxLogLines = 64;
  /// Reports of each kind (non-fatal, uncaught fatal) kept per run, as the service keeps
  /// per session; later ones are counted and dropped, so an error raised every frame does
  /// not fill the disk.
  static constexpr int kMaxReportsPerRun = 8;

  explicit LocalCrashReporter(std::filesystem::path dataDir);
  LocalCrashReporter(const LocalCrashReporter&) = delete;
  LocalCrashReporter& operator=(const LocalCrashReporter&) = delete;
  ~LocalCrashReporter() override;

  bool SetCustomKey(std::string_view key, std::string_view value) override;
  void Log(std::string_view message) override;
  void RecordNonFatal(std::string_view type, std::string_view message) override;
  void SetReportUncaughtExceptionsAsFatal(bool fatal) override;
  void ReportUncaught(std::string_view where, std::string_view what) override;

  /// Writes a fatal report with the current stack. Used by the terminate handler; when the
  /// state is busy (a crash inside the reporter) the keys and logs are left out rather than
  /// waited for.
  void ReportFatal(std::string_view type, std::string_view message, std::string_view where);

  bool reportsUncaughtAsFatal() const { return fatal_.load(std::memory_order_acquire); }
  std::map<std::string, std::string> CustomKeys() const;
  /// Messages of the non-fatal reports of this run, in order.
  std::vector<std::string> NonFatalMessages() const;
  /// Reports kept in this run, in order.
  std::vector<CrashReport> Reports() const;
  /// The breadcrumb lines that the next report would carry, oldest first.
  std::vector<std::string> Breadcrumbs() const;
  /// Descriptor of the reports file for the fatal-signal handler; -1 when unavailable.
  int reportsFd() const { return reports_.fd(); }
  const std::filesystem::path& dataDir() const { return dataDir_; }

 private:
  /// Whether one more report of this kind is kept in this run (logs once when not).
  bool Admit(bool fatal);
  void Write(CrashReport report);
  void WriteLocked(const CrashReport& report);
  void OpenReportsFile();

  const std::filesystem::path dataDir_;
  std::atomic<bool> fatal_{false};
  mutable std::mutex mutex_;
  // Guarded by mutex_.
  AppendFile reports_;
  std::map<std::string, std::string> keys_;
  std::deque<std::string> logs_;
  std::vector<CrashReport> written_;
  bool keysFileFailed_ = false;
  int fatalReports_ = 0;
  int nonFatalReports_ = 0;
};

}  // namespace bv
