#include "boot/network.h"

#include "platform/engine/engine.h"

namespace bv {

bool IsNetworkReachable(const Engine& /*engine*/) {
  return true;
}

}  // namespace bv
