#pragma once

namespace bv {

class Engine;

/// Installs the menu's MenuServices: analytics through the analytics manager, the
/// full-screen promotion through the menu scene's CPInterstitialAd.
void InstallMenuServices(Engine& engine);

}  // namespace bv
