#pragma once

#include "platform/automation/command_registry.h"
#include "platform/system/system_services.h"

namespace bv {

/// Adds the driver command `urls`: `opened`, the addresses handed to the system in order.
/// `system` must outlive the registry.
void AddSystemCommands(CommandRegistry& commands, SystemServices& system);

}  // namespace bv
