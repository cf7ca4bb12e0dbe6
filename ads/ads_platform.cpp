#include "ads/ads_platform.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/network_reachability.h"

namespace bv {

bool AdsNetworkReachable(const Engine& engine) {
  NetworkReachability* reachability = engine.GetService<NetworkReachability>();
  // Without the service (unit tests of other parts) the game behaves as online.
  return reachability == nullptr || reachability->IsReachable();
}

void AdsOpenAddress(Engine& /*engine*/, std::string_view address) {
  LogWarning("ads", "no system service to open " + std::string(address));
}

void AdsKeepScreenAwake(Engine& engine) {
  engine.environment().screenAwake = true;
}

}  // namespace bv
