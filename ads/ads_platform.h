#pragma once

#include <string_view>

namespace bv {

class Engine;

// The few system services the ad manager uses, in one place so the platform layer behind
// them can change without touching the ad flows.

/// Whether any kind of network is reachable. Without a reachability service: reachable.
bool AdsNetworkReachable(const Engine& engine);
/// Opens an address in the system's browser.
void AdsOpenAddress(Engine& engine, std::string_view address);
/// Keeps the screen from dimming or sleeping while the game runs.
void AdsKeepScreenAwake(Engine& engine);

}  // namespace bv
