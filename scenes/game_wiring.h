#pragma once

namespace bv {

class AutomationDriver;
class GameRuntime;

/// Adds every driver command and object inspector of the game's layers to the driver.
void WireAutomation(GameRuntime& runtime, AutomationDriver& driver);

/// Runs the game in a desktop window until it quits; returns the process exit code.
int RunWindowed(GameRuntime& runtime);

}  // namespace bv
