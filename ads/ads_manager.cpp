#include "ads/ads_manager.h"

namespace bv {

AdsManager* AdsManager::instance = nullptr;

}  // namespace bv
