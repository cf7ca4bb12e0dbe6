#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace bv {

/// Outcome of the analytics SDK's start-up check of the platform pieces it needs.
enum class DependencyStatus { Available, NotAvailable };

/// The SDK's default application object: what the game keeps once the SDK is usable.
struct AnalyticsApp {
  std::string name;
  /// Folder the SDK writes its local files to.
  std::string dataDir;
};

/// An analytics service: a start-up check, a collection switch and bare named events.
/// Event names must be 1 to 40 characters of letters, digits and underscores starting with
/// a letter; any other name is dropped with a log line, never shortened.
class AnalyticsSdk {
 public:
  /// Runs on the SDK's worker thread with the result and, when not available, why.
  using CheckDone = std::function<void(DependencyStatus status, const std::string& detail)>;

  virtual ~AnalyticsSdk() = default;

  /// Checks (and repairs where it can) what the SDK depends on, off the main thread. The
  /// callback runs once, on the worker thread, and must not touch game objects.
  virtual void CheckAndFixDependenciesAsync(CheckDone done) = 0;
  /// The default application object; null until a check reported available.
  virtual std::shared_ptr<const AnalyticsApp> DefaultApp() const = 0;
  /// Events logged while collection is off are dropped. Safe from any thread.
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  /// Logs an event with no parameters. Returns false when it was dropped.
  virtual bool LogEvent(std::string_view name) = 0;
};

}  // namespace bv
