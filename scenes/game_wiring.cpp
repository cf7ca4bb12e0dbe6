#include "scenes/game_wiring.h"

#include <cstdio>

#include "core/game_manager.h"
#include "core/game_state_fields.h"
#include "platform/automation/analytics_commands.h"
#include "platform/automation/automation_driver.h"
#include "platform/automation/net_commands.h"
#include "platform/automation/ui_commands.h"
#include "scenes/game_runtime.h"

namespace bv {

void WireAutomation(GameRuntime& runtime, AutomationDriver& driver) {
  Engine& engine = runtime.engine();
  AddUiCommands(driver, engine);
  AddAnalyticsCommands(driver.commands(), engine);
  AddNetCommands(driver.commands(), engine);
  driver.SetGameStateAccess(AutomationDriver::GameStateAccess{
      [] { return ReadGameStateFields(GameManager::Existing()); },
      [](const std::string& field, const nlohmann::json& value, std::string& error) {
        return WriteGameStateField(GameManager::Existing(), field, value, error);
      }});
}

int RunWindowed(GameRuntime& runtime) {
  (void)runtime;
  std::fputs("brimvale: the desktop window is not available in this build; use --automation\n",
             stderr);
  return 3;
}

}  // namespace bv
