#pragma once

namespace bv {

class Engine;

/// The first scene of a launch: it carries the configured game-state object, so the
/// first-run values exist before any menu.
void RegisterStartupScene(Engine& engine);

}  // namespace bv
