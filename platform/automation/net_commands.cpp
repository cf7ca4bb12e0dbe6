/*
 * Puts network state and the timing of content reads under the driver's control. Setup forces
 * reachability to true, and the `network` command later changes that same override. A hook at
 * frame start waits for content reads, then drains the main-thread queue. Both callbacks hold
 * `engine` by reference, so it must outlive them.
 */
#include "platform/automation/net_commands.h"

#include <chrono>

#include "platform/automation/command_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/http_client.h"
#include "platform/net/network_reachability.h"

namespace bv {

namespace {
// A bundled file is read in microseconds; this only guards against a stuck disk.
constexpr std::chrono::milliseconds kContentReadLimit{2000};
}  // namespace

void AddNetCommands(CommandRegistry& registry, Engine& engine) {
  if (auto* reachability = engine.GetService<NetworkReachability>()) {
    reachability->SetOverride(true);
  }
  if (engine.GetService<HttpClient>() != nullptr) {
    engine.AddFrameStartHook([&engine] {
      // Looked up anew each frame, so the hook holds no pointer to a client that has been
      // replaced.
      HttpClient* client = engine.GetService<HttpClient>();
      if (client == nullptr) {
        return;
      }
      if (!client->SettleContentReads(kContentReadLimit)) {
        LogWarning("net", "a content file read is still running after 2 s");
      }
      engine.mainThread().Drain();
    });
  }
  registry.Add("network", {"reachable"}, [&engine](const nlohmann::json& request) {
    auto* reachability = engine.GetService<NetworkReachability>();
    if (reachability == nullptr) {
      return CommandReply::Fail("network reachability is not installed");
    }
    const auto field = request.find("reachable");
    // No conversion is made: 1 or "true" is refused.
    if (field == request.end() || !field->is_boolean()) {
      return CommandReply::Fail("`reachable` must be true or false");
    }
    reachability->SetOverride(field->get<bool>());
    return CommandReply::Ok();
  });
}

}  // namespace bv
