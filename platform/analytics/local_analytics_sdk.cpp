/*
 * Writes analytics events to a file that a background check must open first. The check runs on
 * worker_ and hands over the file, the app and the result under mutex_. LogEvent then takes each
 * name through the name rule, the open file and the collection switch, and records it as logged or
 * dropped.
 */
#include "platform/analytics/local_analytics_sdk.h"

#include <chrono>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/analytics/event_name_rules.h"
#include "platform/engine/log.h"

namespace bv {
namespace {

// Wall-clock time, which can jump when the system clock is set; "seq" gives the order of events
// within a run.
std::int64_t UnixMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

LocalAnalyticsSdk::LocalAnalyticsSdk(std::filesystem::path dataDir)
    : dataDir_(std::move(dataDir)) {}

LocalAnalyticsSdk::~LocalAnalyticsSdk() {
  // The worker uses this object, and destroying a std::thread that is still joinable ends the
  // process, so the join has to come first.
  WaitForCheck();
}

void LocalAnalyticsSdk::CheckAndFixDependenciesAsync(CheckDone done) {
  // Assigning to a joinable std::thread also ends the process. A second check therefore blocks the
  // caller until the first is over.
  WaitForCheck();
  worker_ = std::thread([this, callback = std::move(done)] { RunCheck(callback); });
}

void LocalAnalyticsSdk::RunCheck(const CheckDone& done) {
  // Worker thread: no logging here (the log sink belongs to the main thread); the caller
  // gets the reason with the result.
  AppendFile file;
  std::string error;
  const bool ok = file.Open(dataDir_ / kEventsFile, &error);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The file, the app and the result change under one lock, so a caller that sees Available from
    // checkResult() finds the new file already in place.
    if (ok) {
      events_ = std::move(file);
      app_ = std::make_shared<const AnalyticsApp>(AnalyticsApp{"[DEFAULT]", dataDir_.string()});
    }
    result_ = ok ? DependencyStatus::Available : DependencyStatus::NotAvailable;
  }
  // Called on the worker thread after mutex_ is released, so the callback may use LogEvent or
  // DefaultApp. It must not call WaitForCheck, which would make the worker join itself.
  if (done) {
    done(ok ? DependencyStatus::Available : DependencyStatus::NotAvailable, error);
  }
}

void LocalAnalyticsSdk::WaitForCheck() {
  if (worker_.joinable()) {
    worker_.join();
  }
}

std::optional<DependencyStatus> LocalAnalyticsSdk::checkResult() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return result_;
}

std::shared_ptr<const AnalyticsApp> LocalAnalyticsSdk::DefaultApp() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return app_;
}

void LocalAnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
  collection_.store(enabled, std::memory_order_release);
}

bool LocalAnalyticsSdk::LogEvent(std::string_view name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Expects mutex_ to be held, as dropped_ is guarded by it. Returns false so that each refusal
  // can return its result directly.
  const auto drop = [this, name](LogLevel level, const std::string& why) {
    dropped_.emplace_back(name);
    Log(level, "analytics", "event '" + std::string(name) + "' dropped: " + why);
    return false;
  };
  if (!IsValidEventName(name)) {
    return drop(LogLevel::Warning,
                "a name must be 1 to 40 letters, digits or underscores, starting with a letter "
                "(it has " +
                    std::to_string(name.size()) + " characters)");
  }
  if (!events_.isOpen()) {
    return drop(LogLevel::Info, "the SDK has not passed its start-up check");
  }
  if (!collection_.load(std::memory_order_acquire)) {
    return drop(LogLevel::Info, "collection is off");
  }
  // The first event gets 1. The number is used up even if the append fails: when 4 cannot be
  // written, the next stored event is 5 and the file shows a gap.
  ++sequence_;
  const nlohmann::json record = {{"seq", sequence_}, {"unixMs", UnixMillis()}, {"name", name}};
  if (!events_.AppendLine(record.dump())) {
    return drop(LogLevel::Error, "cannot write " + (dataDir_ / kEventsFile).string());
  }
  logged_.emplace_back(name);
  return true;
}

std::vector<std::string> LocalAnalyticsSdk::LoggedEvents() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return logged_;
}

std::vector<std::string> LocalAnalyticsSdk::DroppedEvents() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

}  // namespace bv
