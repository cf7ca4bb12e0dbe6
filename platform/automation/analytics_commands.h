#pragma once

namespace bv {

class CommandRegistry;
class Engine;

/// The driver's `analytics` command: `ready` (the SDK passed its start-up check and
/// collection is on), `events` (names that reached the SDK in this run, in order),
/// `dropped` (names it refused under the service's rules, in order), `crashKeys` (key to
/// last value) and `nonFatal` (messages of this run's non-fatal
/// reports). Reads the local SDK and crash reporter from the engine's services.
void AddAnalyticsCommands(CommandRegistry& registry, Engine& engine);

}  // namespace bv
