#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bv {

/// What the game asks of the operating system: opening a web or store address, quitting,
/// its own application id and keeping the screen awake. Main thread only.
class SystemServices {
 public:
  virtual ~SystemServices() = default;

  /// Hands the address to the system's browser or store app when it is allowed (https, an
  /// allowed store scheme such as market: or itms-apps:, or http to this machine). Returns
  /// false, with a log line, when it is refused or could not be handed over.
  virtual bool OpenAddress(std::string_view address) = 0;
  /// Addresses handed to the system so far, in order.
  virtual const std::vector<std::string>& openedAddresses() const = 0;

  /// Asks the application to end; the main loop reads `quitRequested` and stops.
  virtual void Quit() = 0;
  virtual bool quitRequested() const = 0;

  /// The running application's id on its store (a configured value).
  virtual const std::string& ApplicationId() const = 0;

  /// Keeps the display from dimming and locking while the game runs (also shown in the
  /// engine's environment as `screenAwake`).
  virtual void KeepScreenAwake(bool awake) = 0;
};

}  // namespace bv
