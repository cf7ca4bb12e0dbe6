#pragma once

namespace bv {

class Engine;

/// Whether the platform reports any network reachability (carrier data or local network).
/// Without a reachability service the game counts as online.
bool IsNetworkReachable(const Engine& engine);

}  // namespace bv
