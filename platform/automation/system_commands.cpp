/*
 * Registers one command that reads the list of opened addresses and changes nothing.
 */
#include "platform/automation/system_commands.h"

namespace bv {

void AddSystemCommands(CommandRegistry& commands, SystemServices& system) {
  commands.Add("urls", {}, [&system](const nlohmann::json& /*request*/) {
    return CommandReply::Ok({{"opened", system.openedAddresses()}});
  });
}

}  // namespace bv
