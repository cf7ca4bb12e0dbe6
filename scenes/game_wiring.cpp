/*
 * Connects a built runtime to the two ways of running it, under the automation driver or in a
 * desktop window. For automation it gives the driver commands that act on the runtime's engine,
 * and leaves calling Start to others. For a window it starts the runtime itself and then hands the
 * engine to RunDesktop. Both pass on the system services' quit request when those services are
 * installed.
 */
#include "scenes/game_wiring.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/game_manager.h"
#include "core/game_state_fields.h"
#include "platform/automation/ads_commands.h"
#include "platform/automation/analytics_commands.h"
#include "platform/automation/automation_driver.h"
#include "platform/automation/driving_commands.h"
#include "platform/automation/net_commands.h"
#include "platform/automation/screenshot_command.h"
#include "platform/automation/system_commands.h"
#include "platform/automation/ui_commands.h"
#include "platform/desktop/desktop.h"
#include "platform/system/system_services.h"
#include "scenes/game_runtime.h"

namespace bv {

void WireAutomation(GameRuntime& runtime, AutomationDriver& driver) {
  Engine& engine = runtime.engine();
  AddUiCommands(driver, engine);
  AddAnalyticsCommands(driver.commands(), engine);
  AddNetCommands(driver.commands(), engine);
  AddAdsCommands(driver.commands(), engine);
  AddDrivingCommands(driver.commands(), engine);
  AddScreenshotCommand(driver.commands(), engine);
  if (auto* system = engine.GetService<SystemServices>()) {
    AddSystemCommands(driver.commands(), *system);
    // The callback holds a plain pointer to the service, so the driver must not call it after the
    // runtime is destroyed.
    driver.SetQuitRequested([system] { return system->quitRequested(); });
  }
  // Both accessors look the manager up on every call, so wiring can happen before a manager exists
  // and later calls see the current one.
  driver.SetGameStateAccess(AutomationDriver::GameStateAccess{
      [] { return ReadGameStateFields(GameManager::Existing()); },
      [](const std::string& field, const nlohmann::json& value, std::string& error) {
        return WriteGameStateField(GameManager::Existing(), field, value, error);
      }});
}

int RunWindowed(GameRuntime& runtime) {
  Engine& engine = runtime.engine();
  DesktopOptions options;
  if (auto* system = engine.GetService<SystemServices>()) {
    options.quitRequested = [system] { return system->quitRequested(); };
  }
  // Start-up marks for bench/startup: the stage and the monotonic clock in seconds.
  if (const char* trace = std::getenv("BRIMVALE_STARTUP_TRACE"); trace != nullptr && *trace != 0) {
    options.onStartupStage = [](std::string_view stage) {
      const double now =
          std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
      // A string_view need not end in a null character, so its length is passed as the precision.
      std::fprintf(stderr, "startup %.*s %.6f\n", static_cast<int>(stage.size()), stage.data(),
                   now);
      std::fflush(stderr);
    };
  }
  runtime.Start();
  if (options.onStartupStage) {
    options.onStartupStage("runtime");
  }
  const int result = RunDesktop(engine, options);
  if (result == kDesktopUnavailable) {
    std::fputs(
        "brimvale: no window could be opened here; the headless game runs with "
        "--automation\n",
        stderr);
  }
  return result;
}

}  // namespace bv
