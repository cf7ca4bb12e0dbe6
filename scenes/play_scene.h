#pragma once

namespace bv {

class Engine;

/// The level scene, named as the game loads it.
inline constexpr const char* kPlaySceneName = "Play";

/// A scene with only the long-lived managers, from which a development start enters a
/// route level directly.
inline constexpr const char* kRouteLevelStartSceneName = "RouteLevelStart";

/// Registers the scene "Play": the route world, the vehicles manager, the level controller
/// and the whole driving interface with its panels. The world's layout is read from the
/// configured content folder once, here; a layout that cannot be read is logged and the
/// scene then has no world, so a level started in it goes back to "Loading".
/// Registers RouteLevelStart as well.
void RegisterPlayScene(Engine& engine);

}  // namespace bv
