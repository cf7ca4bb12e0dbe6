#pragma once

#include <filesystem>
#include <memory>

namespace bv {

class Engine;
class LocalAnalyticsSdk;
class LocalCrashReporter;

struct LocalAnalytics {
  std::shared_ptr<LocalAnalyticsSdk> sdk;
  std::shared_ptr<LocalCrashReporter> crashReporter;
};

/// Puts the desktop analytics SDK and crash reporter, writing into `dataDir`, into the
/// engine's services (under their interfaces AnalyticsSdk and CrashReporter, and under
/// their own types for the driver), and sends uncaught errors to the crash reporter
/// (InstallCrashHandlers).
LocalAnalytics InstallLocalAnalytics(Engine& engine, const std::filesystem::path& dataDir);

}  // namespace bv
