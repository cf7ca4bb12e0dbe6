#pragma once

#include "platform/system/system_services.h"
#include "platform/system/system_services_base.h"

namespace bv {

class Engine;

/// Puts the system services on the engine as the `SystemServices` service: the desktop
/// one for a windowed run, the recording one (nothing leaves the process) when `headless`.
SystemServices& InstallSystemServices(Engine& engine, SystemConfig config, bool headless);

}  // namespace bv
