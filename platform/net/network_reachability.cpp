/*
 * Answers whether a network is usable, from a forced override if one is set, otherwise from a
 * briefly cached detector result. The default detector scans the interfaces and stops at the first
 * suitable address.
 */
#include "platform/net/network_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>

namespace bv {

NetworkReachability::NetworkReachability(Detector detector)
    : detector_(detector ? std::move(detector) : Detector(&DetectNetworkFromInterfaces)) {}

bool NetworkReachability::IsReachable() {
  if (override_) {
    return *override_;
  }
  const auto now = std::chrono::steady_clock::now();
  // The first call always detects, since nothing is cached yet. An override returns earlier and
  // leaves the cache untouched.
  if (!cached_ || now - checkedAt_ >= kRecheckInterval) {
    cached_ = detector_();
    checkedAt_ = now;
  }
  return *cached_;
}

bool DetectNetworkFromInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    return false;
  }
  bool found = false;
  for (const ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr) {
      continue;
    }
    const unsigned flags = entry->ifa_flags;
    if ((flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0 || (flags & IFF_LOOPBACK) != 0) {
      continue;
    }
    const int family = entry->ifa_addr->sa_family;
    if (family == AF_INET) {
      found = true;
    } else if (family == AF_INET6) {
      sockaddr_in6 address{};
      std::memcpy(&address, entry->ifa_addr, sizeof(address));
      // Link-local addresses are excluded because an interface can assign itself one without any
      // router or wider network.
      found =
          !IN6_IS_ADDR_LINKLOCAL(&address.sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&address.sin6_addr);
    }
  }
  freeifaddrs(list);
  return found;
}

}  // namespace bv
