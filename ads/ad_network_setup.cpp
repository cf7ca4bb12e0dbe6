#include "ads/ad_network_setup.h"

#include <array>
#include <string>

#include "core/game_config.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/engine/engine.h"

namespace bv {

std::shared_ptr<SimulatedAdNetwork> InstallSimulatedAdNetwork(Engine& engine,
                                                              const GameConfig& config) {
  auto network = SimulatedAdNetwork::Install(engine);
  static constexpr std::array<const char*, 6> kFields{
      "InterstitialAdId",    "InterstitialSpecialAdId",  "RewardedAdId",
      "RewardedSpecialAdId", "RewardedInterstitialAdId", "RewardedInterstitialSpecialAdId"};
  for (const char* field : kFields) {
    network->SetUnitName(config.GetString(field), field);
  }
  const nlohmann::json& slots = config.Get("BannerAds");
  if (slots.is_array()) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const nlohmann::json& slot = slots[i];
      if (slot.is_object() && slot.contains("BannerAdId") && slot["BannerAdId"].is_string()) {
        network->SetUnitName(slot["BannerAdId"].get<std::string>(), "banner" + std::to_string(i),
                             SimulatedAdNetwork::UnitKind::Banner);
      }
    }
  }
  return network;
}

}  // namespace bv
