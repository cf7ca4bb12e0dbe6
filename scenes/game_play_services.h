#pragma once

namespace bv {

class Engine;

/// Installs the level scenes' PlayServices as an engine service: the ad manager, the
/// analytics manager and the system's address opener of this run.
void InstallPlayServices(Engine& engine);

}  // namespace bv
