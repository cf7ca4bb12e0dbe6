#pragma once

namespace bv {

class CommandRegistry;
class Engine;

/// The driver's driving commands (installs the vehicle package if needed):
/// - `vehicle`: the player vehicle's state (`exists`, and when it exists `position`,
///   `yaw` in degrees 0..360, `speed` in km/h, `engineRunning`, `gear`, `direction`,
///   `changingGear`, `drag`, `kinematic`, `controllerType`, `camera` with `mode`,
///   `distance`, `height`, or null without an active camera);
/// - `input`: any of `throttle`, `brake`, `steer` (-1..1; the pedals act from 0 up),
///   `handbrake` (bool), held until changed; refused without a player vehicle, and for a
///   value of the wrong type or out of range;
/// - `teleport`: `path` of an object, optional `offset` (world metres): the player
///   vehicle, and its trailer with it, goes to the object's world position and rotation,
///   at rest.
void AddDrivingCommands(CommandRegistry& commands, Engine& engine);

}  // namespace bv
