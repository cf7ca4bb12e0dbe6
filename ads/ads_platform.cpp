#include "ads/ads_platform.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/network_reachability.h"
#include "platform/system/system_services.h"

namespace bv {

bool AdsNetworkReachable(const Engine& engine) {
  NetworkReachability* reachability = engine.GetService<NetworkReachability>();
  // Without the service (unit tests of other parts) the game behaves as online.
  return reachability == nullptr || reachability->IsReachable();
}

void AdsOpenAddress(Engine& engine, std::string_view address) {
  SystemServices* system = engine.GetService<SystemServices>();
  if (system == nullptr) {
    LogError("ads", "no system services: cannot open " + std::string(address));
    return;
  }
  // The policy (allowed schemes, no shell) is the system service's.
  system->OpenAddress(address);
}

void AdsKeepScreenAwake(Engine& engine) {
  if (SystemServices* system = engine.GetService<SystemServices>()) {
    system->KeepScreenAwake(true);
  } else {
    engine.environment().screenAwake = true;
  }
}

}  // namespace bv
