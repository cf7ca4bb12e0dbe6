#pragma once

#include <string>
#include <vector>

namespace bv {

class Engine;

/// The level scene's reading of the truck cosmetics, before its trucks wake: the stored flag
/// (checked against the flag list, put back to no flag with a log line when it names none)
/// goes onto the shared flag cloth, so every truck that shows its `Flag` flies it.
void ApplyStoredFlag(Engine& engine);

/// The in-level steering wheel's pictures, in the store's skin order (the menu's list).
std::vector<std::string> SteeringWheelSkinSprites();

}  // namespace bv
