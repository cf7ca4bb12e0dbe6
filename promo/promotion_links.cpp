/*
 * Hands a promotion's link text unchanged to the engine's system services and returns their
 * verdict, or logs a warning and returns false without them.
 */
#include "promo/promotion_links.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/system/system_services.h"

namespace bv {

bool OpenPromotionStoreLink(Engine& engine, std::string_view storelink) {
  SystemServices* system = engine.GetService<SystemServices>();
  if (system == nullptr) {
    LogWarning("promo", "no system services: a promotion's store link is not opened");
    return false;
  }
  return system->OpenAddress(storelink);
}

}  // namespace bv
