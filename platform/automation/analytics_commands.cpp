/*
 * Adds one command that joins what the local analytics SDK and the crash reporter recorded into a
 * single reply, looking both services up on each call.
 */
#include "platform/automation/analytics_commands.h"

#include "platform/analytics/local_analytics_sdk.h"
#include "platform/analytics/local_crash_reporter.h"
#include "platform/automation/command_registry.h"
#include "platform/engine/engine.h"

namespace bv {

void AddAnalyticsCommands(CommandRegistry& registry, Engine& engine) {
  registry.Add("analytics", {}, [&engine](const nlohmann::json&) {
    auto* sdk = engine.GetService<LocalAnalyticsSdk>();
    auto* crash = engine.GetService<LocalCrashReporter>();
    // Either service missing fails the whole command, so a reply is not partly filled.
    if (sdk == nullptr || crash == nullptr) {
      return CommandReply::Fail("the local analytics SDK and crash reporter are not installed");
    }
    // Settles the start-up check first, so a reply never depends on thread timing.
    sdk->WaitForCheck();
    // Read after the wait, when the check's result is settled; a passed check with collection off
    // is still not ready.
    const bool ready =
        sdk->checkResult() == DependencyStatus::Available && sdk->collectionEnabled();
    return CommandReply::Ok({{"ready", ready},
                             {"events", sdk->LoggedEvents()},
                             {"dropped", sdk->DroppedEvents()},
                             {"crashKeys", crash->CustomKeys()},
                             {"nonFatal", crash->NonFatalMessages()}});
  });
}

}  // namespace bv
