#pragma once

#include <memory>

namespace bv {

class Engine;
class GameConfig;
class SimulatedAdNetwork;

/// Installs the built-in simulated ad network as the engine's ads SDK and names its units by
/// the configured fields they come from ("InterstitialAdId", …, "banner0", "banner1", …), the
/// names the journal and the driver use. Units sharing one id take the last name given.
std::shared_ptr<SimulatedAdNetwork> InstallSimulatedAdNetwork(Engine& engine,
                                                              const GameConfig& config);

}  // namespace bv
