#include "boot/loading.h"

#include <vector>

#include "ads/ads_manager.h"
#include "core/ads_service.h"
#include "nlohmann/json.hpp"
#include "platform/engine/log.h"
