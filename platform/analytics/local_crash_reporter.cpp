/*
 * Gathers custom keys and breadcrumbs and attaches a copy of both to the reports it appends as
 * JSON lines. RecordNonFatal and ReportUncaught pass through Admit, which limits their number, and
 * then Write, which fills in the shared state under mutex_. ReportFatal skips the limit and never
 * waits for the lock. Reports written under the lock also stay in written_, which the accessors
 * read.
 */
#include "platform/analytics/local_crash_reporter.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "platform/analytics/crash_handlers.h"
#include "platform/analytics/stack_trace.h"
#include "platform/engine/log.h"

namespace bv {
namespace {

nlohmann::json ToJson(const CrashReport& r) {
  return {{"fatal", r.fatal}, {"type", r.type}, {"message", r.message}, {"where", r.where},
          {"stack", r.stack}, {"keys", r.keys}, {"logs", r.logs}};
}

// Messages come from anywhere (exception texts): bytes that are not UTF-8 are replaced
// rather than failing the whole report.
std::string Dump(const nlohmann::json& j) {
  // An indent of -1 keeps the object on one line. Line breaks inside strings are escaped, so one
  // report is exactly one line of the file.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

LocalCrashReporter::LocalCrashReporter(std::filesystem::path dataDir)
    : dataDir_(std::move(dataDir)) {
  OpenReportsFile();
}

LocalCrashReporter::~LocalCrashReporter() {
  // Done in the destructor body because the members are still alive here; they are destroyed only
  // after it ends.
  ForgetCrashReporter(this);
}

void LocalCrashReporter::OpenReportsFile() {
  std::string error;
  // A failure does not stop the reporter: later reports are still kept in written_, and
  // WriteLocked logs each one it cannot save.
  if (!reports_.Open(dataDir_ / kReportsFile, &error)) {
    LogError("crash", "reports will not be kept: " + error);
  }
}

// Checks the lengths before taking the lock, since they depend on the arguments alone. An empty
// value is accepted, an empty key is not. The result tells whether the key is held in memory, so
// it is true even when the keys file could not be written.
bool LocalCrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
  if (key.empty() || key.size() > kMaxKeyLength) {
    LogWarning("crash", "custom key refused: a key must be 1 to " + std::to_string(kMaxKeyLength) +
                            " characters (it has " + std::to_string(key.size()) + ")");
    return false;
  }
  if (value.size() > kMaxKeyLength) {
    LogWarning("crash", "custom key '" + std::string(key) + "' refused: its value has " +
                            std::to_string(value.size()) + " characters, at most " +
                            std::to_string(kMaxKeyLength) + " are kept");
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = keys_.find(std::string(key));
  // The limit applies to new names only: with 64 keys stored, a 65th is refused but the existing
  // 64 can still be given new values.
  if (it == keys_.end() && keys_.size() >= kMaxCustomKeys) {
    LogWarning("crash", "custom key '" + std::string(key) + "' refused: already " +
                            std::to_string(kMaxCustomKeys) + " keys");
    return false;
  }
  if (it == keys_.end()) {
    keys_.emplace(std::string(key), std::string(value));
  } else {
    it->second = std::string(value);
  }
  std::string error;
  if (!WriteFileAtomically(dataDir_ / kKeysFile, Dump(nlohmann::json(keys_)), &error)) {
    // The key still goes with the next report; the file is only for a crash that ends the
    // process before one is written.
    if (!keysFileFailed_) {
      LogError("crash", "custom keys not saved: " + error);
    }
    keysFileFailed_ = true;
  } else {
    keysFileFailed_ = false;
  }
  return true;
}

void LocalCrashReporter::Log(std::string_view message) {
  std::lock_guard<std::mutex> lock(mutex_);
  logs_.emplace_back(message);
  // Trimmed after adding, so the newest line is always kept: the 65th line pushes out the first.
  while (logs_.size() > kMaxLogLines) {
    logs_.pop_front();
  }
}

// Counts the report before deciding, with separate counters for fatal and non-fatal. Reports 1 to
// 8 are admitted, the 9th is refused with the one warning, and from the 10th on refusals are
// silent. The lock is released on return, which matters because Write locks the same non-recursive
// mutex.
bool LocalCrashReporter::Admit(bool fatal) {
  std::lock_guard<std::mutex> lock(mutex_);
  int& count = fatal ? fatalReports_ : nonFatalReports_;
  ++count;
  if (count == kMaxReportsPerRun + 1) {
    LogWarning("crash", std::string("more than ") + std::to_string(kMaxReportsPerRun) +
                            (fatal ? " fatal" : " non-fatal") +
                            " reports in this run: later ones are not kept");
  }
  return count <= kMaxReportsPerRun;
}

void LocalCrashReporter::RecordNonFatal(std::string_view type, std::string_view message) {
  // Asked before the stack is captured, so an error repeated every frame costs little once the
  // limit is reached.
  if (!Admit(false)) {
    return;
  }
  CrashReport r;
  r.type = type.empty() ? std::string("NonFatal") : std::string(type);
  r.message = std::string(message);
  // Skips one frame, this method's own, so the trace starts at the caller.
  r.stack = CaptureStackTrace(1);
  Write(std::move(r));
}

void LocalCrashReporter::SetReportUncaughtExceptionsAsFatal(bool fatal) {
  fatal_.store(fatal, std::memory_order_release);
}

void LocalCrashReporter::ReportUncaught(std::string_view where, std::string_view what) {
  // Read once, because another thread may switch the flag: the counter used and the report's fatal
  // field must agree.
  const bool fatal = reportsUncaughtAsFatal();
  if (!Admit(fatal)) {
    return;
  }
  CrashReport r;
  r.fatal = fatal;
  r.type = "UncaughtException";
  r.message = std::string(what);
  r.where = std::string(where);
  r.stack = CaptureStackTrace(1);
  Write(std::move(r));
}

void LocalCrashReporter::ReportFatal(std::string_view type, std::string_view message,
                                     std::string_view where) {
  CrashReport r;
  r.fatal = true;
  r.type = std::string(type);
  r.message = std::string(message);
  r.where = std::string(where);
  r.stack = CaptureStackTrace(1);
  // Waiting could hang a process that is already going down, so the lock is only tried. With the
  // lock, the report carries keys and logs like any other.
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (lock.owns_lock()) {
    r.keys = keys_;
    r.logs.assign(logs_.begin(), logs_.end());
    WriteLocked(r);
  } else {
    // Without the lock, keys_, logs_ and written_ must not be touched, so the report goes to the
    // file with empty keys and logs and does not show up in Reports().
    reports_.AppendLine(Dump(ToJson(r)));
  }
}

// Takes the report by value to complete it with the keys and breadcrumbs of this moment.
// Breadcrumbs are not cleared afterwards, so reports in a row can repeat the same lines.
void LocalCrashReporter::Write(CrashReport report) {
  std::lock_guard<std::mutex> lock(mutex_);
  report.keys = keys_;
  report.logs.assign(logs_.begin(), logs_.end());
  WriteLocked(report);
}

// The caller must hold mutex_. A report that cannot be saved is logged and still added to
// written_, so Reports() can hold more than the file does.
void LocalCrashReporter::WriteLocked(const CrashReport& report) {
  if (!reports_.isOpen() || !reports_.AppendLine(Dump(ToJson(report)))) {
    bv::LogError("crash", "report not saved: " + report.type + ": " + report.message);
  }
  written_.push_back(report);
}

std::map<std::string, std::string> LocalCrashReporter::CustomKeys() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return keys_;
}

// Includes uncaught errors reported while the fatal switch was off, since only the fatal field is
// looked at.
std::vector<std::string> LocalCrashReporter::NonFatalMessages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const CrashReport& r : written_) {
    if (!r.fatal) {
      out.push_back(r.message);
    }
  }
  return out;
}

std::vector<std::string> LocalCrashReporter::Breadcrumbs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {logs_.begin(), logs_.end()};
}

std::vector<CrashReport> LocalCrashReporter::Reports() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_;
}

}  // namespace bv
