#pragma once

namespace bv {

class Engine;

/// Registers every scene, resource and bound operation of the game with the engine.
void RegisterGame(Engine& engine);

}  // namespace bv
