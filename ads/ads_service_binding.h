#pragma once

namespace bv {

class Engine;

/// Lets the start-up flow and the promotions reach the ad manager: registers an AdsService
/// whose calls go to AdsManager::Instance, so the manager is made on first use as before.
void InstallAdsManagerService(Engine& engine);

}  // namespace bv
