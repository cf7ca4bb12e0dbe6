/*
 * Installs the simulated ad network on the engine and then labels its units from the
 * configuration: first the fixed full-screen fields, then the banner slots that carry a text id.
 */
#include "ads/ad_network_setup.h"

#include <string>

#include "ads/ads_config_keys.h"
#include "core/game_config.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/engine/engine.h"

namespace bv {

std::shared_ptr<SimulatedAdNetwork> InstallSimulatedAdNetwork(Engine& engine,
                                                              const GameConfig& config) {
  auto network = SimulatedAdNetwork::Install(engine);
  for (const char* field : ads_config_keys::kFullScreenUnits) {
    network->SetUnitName(config.GetString(field), field);
  }
  const nlohmann::json& slots = config.Get(ads_config_keys::kBannerAds);
  if (slots.is_array()) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const nlohmann::json& slot = slots[i];
      if (slot.is_object() && slot.contains(ads_config_keys::kBannerAdId) &&
          slot[ads_config_keys::kBannerAdId].is_string()) {
        // The label uses the position in the configured list, skipped entries included: if slot 0
        // has no id and slot 1 has one, the latter is still "banner1".
        network->SetUnitName(slot[ads_config_keys::kBannerAdId].get<std::string>(),
                             "banner" + std::to_string(i), SimulatedAdNetwork::UnitKind::Banner);
      }
    }
  }
  return network;
}

}  // namespace bv
