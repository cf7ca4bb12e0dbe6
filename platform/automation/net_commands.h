#pragma once

namespace bv {

class CommandRegistry;
class Engine;

/// The driver's `network` command: `reachable` (bool) forces what network reachability
/// reports; false also makes the HTTP client fail network requests at once. The driver's
/// world starts reachable, so adding the command sets that override. In the driver's
/// frames, files shipped in content/ that were requested in one frame arrive in the next,
/// whatever the thread timing. Call after InstallNetServices.
void AddNetCommands(CommandRegistry& registry, Engine& engine);

}  // namespace bv
