/*
 * Chooses the implementation once, at installation: both branches register under the
 * SystemServices type, so callers fetch the same service and cannot tell which one is behind it.
 */
#include "platform/system/install_system_services.h"

#include <memory>

#include "platform/engine/engine.h"
#include "platform/system/desktop_system_services.h"

namespace bv {

SystemServices& InstallSystemServices(Engine& engine, SystemConfig config, bool headless) {
  if (headless) {
    return engine.SetService<SystemServices>(
        std::make_shared<RecordingSystemServices>(engine, std::move(config)));
  }
  return engine.SetService<SystemServices>(
      std::make_shared<DesktopSystemServices>(engine, std::move(config)));
}

}  // namespace bv
