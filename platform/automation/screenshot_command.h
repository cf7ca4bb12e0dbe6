#pragma once

namespace bv {

class CommandRegistry;
class Engine;

/// Adds the driver command `screenshot` (field `file`): draws what a player would see now,
/// at 1280×720, and writes it as a PNG to that path. The engine's FrameCapture service is
/// used when one is installed (the desktop window); otherwise a hidden window is made on
/// first use, which needs a display (Xvfb will do). Time does not advance.
void AddScreenshotCommand(CommandRegistry& commands, Engine& engine);

}  // namespace bv
