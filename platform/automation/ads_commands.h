#pragma once

namespace bv {

class CommandRegistry;
class Engine;

/// The driver's commands for the simulated ad network (the engine's SimulatedAdNetwork
/// service): `ads` (state and journal), `ads.set` (fill, load delay, show failure of a unit),
/// `ads.reward` and `ads.close` (the ad on screen earns its reward / closes).
void AddAdsCommands(CommandRegistry& registry, Engine& engine);

}  // namespace bv
