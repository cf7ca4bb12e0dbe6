#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/system/system_services.h"

namespace bv {

class Engine;

/// How the system services are set up.
struct SystemConfig {
  /// The running application's id on its store.
  std::string applicationId;
  /// Schemes besides https that may be opened (store apps); compared without case.
  std::vector<std::string> storeSchemes = {"market", "itms-apps"};
};

/// The rules every implementation shares: the address policy, the record of opened
/// addresses, the quit flag and the screen-awake mirror. Implementations supply only how
/// an accepted address reaches the system.
class SystemServicesBase : public SystemServices {
 public:
  SystemServicesBase(Engine& engine, SystemConfig config);

  bool OpenAddress(std::string_view address) final;
  const std::vector<std::string>& openedAddresses() const final { return opened_; }
  void Quit() final;
  bool quitRequested() const final { return quitRequested_; }
  const std::string& ApplicationId() const final { return config_.applicationId; }
  void KeepScreenAwake(bool awake) override;

 protected:
  /// Gives an accepted address to the system; false (logged) when that failed.
  virtual bool HandToSystem(const std::string& address) = 0;

 private:
  Engine& engine_;
  SystemConfig config_;
  std::vector<std::string> opened_;
  bool quitRequested_ = false;
};

/// For headless and automation runs: accepted addresses are only recorded.
class RecordingSystemServices final : public SystemServicesBase {
 public:
  using SystemServicesBase::SystemServicesBase;

 protected:
  bool HandToSystem(const std::string& /*address*/) override { return true; }
};

}  // namespace bv
