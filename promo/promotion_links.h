#pragma once

#include <string_view>

namespace bv {

class Engine;

/// Hands an address to the system's browser or store, without a shell. The game wires
/// the platform's system services in through this service.
class PromotionAddressOpener {
 public:
  virtual ~PromotionAddressOpener() = default;
  virtual void OpenAddress(std::string_view address) = 0;
};

/// Opens a store link that came with the promotion feed. Feed text is outside input, so
/// only https, the store schemes of the allow-list and http to loopback are handed on;
/// anything else is refused with a log line. False when refused or nothing can open it.
bool OpenPromotionStoreLink(Engine& engine, std::string_view storelink);

}  // namespace bv
