#pragma once

namespace bv {

class AutomationDriver;
class Engine;

/// The driver's view of UI, audio and material state on objects (`object` reply fields),
/// and the controls a player presses: `click`, `press`, `release`, `slider`.
void AddUiCommands(AutomationDriver& driver, Engine& engine);

}  // namespace bv
