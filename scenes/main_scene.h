#pragma once

namespace bv {

class Engine;

/// Registers the menu scene "Main" (showroom, level stage and every menu panel) and the
/// bound operations of its components.
void RegisterMainScene(Engine& engine);

}  // namespace bv
