/*
 * Creates both services over one data folder and registers each object under two types, so both
 * lookups reach the same instance. The reporter opens its file on construction; the SDK has none
 * until a check has run.
 */
#include "platform/analytics/local_analytics.h"

#include "platform/analytics/crash_handlers.h"
#include "platform/analytics/local_analytics_sdk.h"
#include "platform/analytics/local_crash_reporter.h"
#include "platform/engine/engine.h"

namespace bv {

LocalAnalytics InstallLocalAnalytics(Engine& engine, const std::filesystem::path& dataDir) {
  LocalAnalytics out;
  out.sdk = std::make_shared<LocalAnalyticsSdk>(dataDir);
  out.crashReporter = std::make_shared<LocalCrashReporter>(dataDir);
  engine.SetService<AnalyticsSdk>(out.sdk);
  engine.SetService<LocalAnalyticsSdk>(out.sdk);
  engine.SetService<CrashReporter>(out.crashReporter);
  engine.SetService<LocalCrashReporter>(out.crashReporter);
  InstallCrashHandlers(engine, out.crashReporter);
  return out;
}

}  // namespace bv
