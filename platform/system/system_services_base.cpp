/*
 * Runs every address through the same sequence: policy check, hand-over by the subclass, then the
 * record. A refusal or a failed hand-over returns early, so opened_ lists only successes.
 */
#include "platform/system/system_services_base.h"

#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/system/open_address_policy.h"

namespace bv {

SystemServicesBase::SystemServicesBase(Engine& engine, SystemConfig config)
    : engine_(engine), config_(std::move(config)) {}

bool SystemServicesBase::OpenAddress(std::string_view address) {
  if (const std::optional<std::string> refusal =
          OpenAddressRefusal(address, config_.storeSchemes)) {
    // Refused text may hold any bytes, hence the escaping; an accepted address has passed the
    // character check and is logged as it is.
    LogWarning("system", "refused to open \"" + PrintableAddress(address) + "\": " + *refusal);
    return false;
  }
  std::string accepted(address);
  if (!HandToSystem(accepted)) {
    return false;
  }
  LogInfo("system", "opened \"" + accepted + "\"");
  opened_.push_back(std::move(accepted));
  return true;
}

void SystemServicesBase::Quit() {
  // Repeated calls log once, and the flag is never cleared.
  if (!quitRequested_) {
    LogInfo("system", "quit requested");
  }
  quitRequested_ = true;
}

void SystemServicesBase::KeepScreenAwake(bool awake) {
  engine_.environment().screenAwake = awake;
}

}  // namespace bv
