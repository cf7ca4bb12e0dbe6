#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/analytics_sdk.h"
#include "platform/analytics/append_file.h"

namespace bv {

/// The analytics SDK of the desktop build: accepted events are appended, one JSON object a
/// line, to analytics-events.jsonl in the data folder. It applies the service's rules, so a
/// badly built name is dropped here as it would be by the real service.
class LocalAnalyticsSdk final : public AnalyticsSdk {
 public:
  static constexpr const char* kEventsFile = "analytics-events.jsonl";

  explicit LocalAnalyticsSdk(std::filesystem::path dataDir);
  LocalAnalyticsSdk(const LocalAnalyticsSdk&) = delete;
  LocalAnalyticsSdk& operator=(const LocalAnalyticsSdk&) = delete;
  /// Waits for a running check to end.
  ~LocalAnalyticsSdk() override;

  /// The check makes sure the data folder exists and the events file can be opened for
  /// appending; it reports not available when either fails.
  void CheckAndFixDependenciesAsync(CheckDone done) override;
  std::shared_ptr<const AnalyticsApp> DefaultApp() const override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  bool LogEvent(std::string_view name) override;

  /// Blocks until a started check has ended (tests and the driver use it to be
  /// deterministic). Main thread only.
  void WaitForCheck();
  /// Empty while no check has ended.
  std::optional<DependencyStatus> checkResult() const;
  bool collectionEnabled() const { return collection_.load(std::memory_order_acquire); }
  /// Names accepted in this run, in order.
  std::vector<std::string> LoggedEvents() const;
  /// Names refused in this run (bad name, collection off, before a check), in order.
  std::vector<std::string> DroppedEvents() const;
  const std::filesystem::path& dataDir() const { return dataDir_; }

 private:
  void RunCheck(const CheckDone& done);

  const std::filesystem::path dataDir_;
  std::atomic<bool> collection_{false};
  mutable std::mutex mutex_;
  // Guarded by mutex_.
  AppendFile events_;
  std::shared_ptr<const AnalyticsApp> app_;
  std::optional<DependencyStatus> result_;
  std::vector<std::string> logged_;
  std::vector<std::string> dropped_;
  std::uint64_t sequence_ = 0;
  // Main thread only.
  std::thread worker_;
};

}  // namespace bv
