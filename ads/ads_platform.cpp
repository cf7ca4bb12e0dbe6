#include "ads/ads_platform.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bv {

bool AdsNetworkReachable(const Engine& /*engine*/) {
  return true;
}

void AdsOpenAddress(Engine& /*engine*/, std::string_view address) {
  LogWarning("ads", "no system service to open " + std::string(address));
}

void AdsKeepScreenAwake(Engine& engine) {
  engine.environment().screenAwake = true;
}

}  // namespace bv
