/*
 * Creates the reachability and client services and connects them through the network gate. The
 * gate queries the override each time it is called, so a later change takes effect without
 * reconfiguring the client.
 */
#include "platform/net/net_services.h"

#include <memory>

namespace bv {

void InstallNetServices(Engine& engine, const std::filesystem::path& contentDir, HttpLimits limits,
                        NetworkReachability::Detector detector) {
  auto reachability = std::make_shared<NetworkReachability>(std::move(detector));
  auto client = std::make_shared<HttpClient>(engine.mainThread(), contentDir, limits);
  // Taken before the move below empties the shared pointer.
  NetworkReachability* gate = reachability.get();
  // The engine owns both services and drops them together.
  client->SetNetworkGate([gate] { return !gate->IsForcedOffline(); });
  engine.SetService<NetworkReachability>(std::move(reachability));
  engine.SetService<HttpClient>(std::move(client));
}

}  // namespace bv
