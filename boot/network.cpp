/*
 * Asks the reachability service afresh on every call, so callers can poll it for a change.
 */
#include "boot/network.h"

#include "platform/engine/engine.h"
#include "platform/net/network_reachability.h"

namespace bv {

bool IsNetworkReachable(const Engine& engine) {
  NetworkReachability* reachability = engine.GetService<NetworkReachability>();
  return reachability == nullptr || reachability->IsReachable();
}

}  // namespace bv
