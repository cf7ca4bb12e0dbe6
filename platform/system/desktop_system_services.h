#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/system/system_services_base.h"

namespace bv {

/// The desktop build: an accepted address goes to the desktop's opener (xdg-open), started
/// directly with the address as its one argument, never through a shell.
class DesktopSystemServices final : public SystemServicesBase {
 public:
  /// `opener` is the program looked up on PATH (or a path) that opens an address.
  DesktopSystemServices(Engine& engine, SystemConfig config, std::string opener = "xdg-open");
  ~DesktopSystemServices() override;
  DesktopSystemServices(const DesktopSystemServices&) = delete;
  DesktopSystemServices& operator=(const DesktopSystemServices&) = delete;

  /// Waits until every opener started so far has ended (tests and shutdown).
  void WaitForOpeners();

 protected:
  bool HandToSystem(const std::string& address) override;

 private:
  /// Collects openers that have ended, without waiting.
  void ReapOpeners();

  std::string opener_;
  std::vector<pid_t> running_;
};

}  // namespace bv
