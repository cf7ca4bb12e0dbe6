#include "promo/promotion_links.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/address.h"

namespace bv {

namespace {
constexpr std::size_t kLoggedLength = 200;
}

bool OpenPromotionStoreLink(Engine& engine, std::string_view storelink) {
  if (!IsAllowedOpenAddress(storelink)) {
    LogWarning("promo", "store link refused (not https or a store address): " +
                            std::string(storelink.substr(0, kLoggedLength)));
    return false;
  }
  PromotionAddressOpener* opener = engine.GetService<PromotionAddressOpener>();
  if (opener == nullptr) {
    LogWarning("promo", "nothing to open the store link with: " +
                            std::string(storelink.substr(0, kLoggedLength)));
    return false;
  }
  opener->OpenAddress(storelink);
  return true;
}

}  // namespace bv
