#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace bv {

/// Whether the device has a network connection, as the game asks it (the ad manager's
/// no-internet stop, the offline play mark). Held by the engine as a service; main thread.
///
/// On the desktop it is detected cheaply from the network interfaces (one that is up and
/// not loopback, with an address), at most once per second. The automation driver sets
/// an override that replaces detection until cleared.
class NetworkReachability {
 public:
  using Detector = std::function<bool()>;
  /// How long a detection result is reused.
  static constexpr std::chrono::milliseconds kRecheckInterval{1000};

  /// Detects with `detector`, or from the interfaces when it is empty.
  explicit NetworkReachability(Detector detector = {});

  bool IsReachable();
  /// Forces the answer (the driver's `network` command); null returns to detection.
  void SetOverride(std::optional<bool> reachable) { override_ = reachable; }
  std::optional<bool> override() const { return override_; }
  /// True only while an override says unreachable: the simulated offline state, in which
  /// the HTTP client fails network requests at once.
  bool IsForcedOffline() const { return override_.has_value() && !*override_; }

 private:
  Detector detector_;
  std::optional<bool> override_;
  std::optional<bool> cached_;
  std::chrono::steady_clock::time_point checkedAt_{};
};

/// The desktop check: a non-loopback interface that is up and running with an IPv4 or a
/// global IPv6 address.
bool DetectNetworkFromInterfaces();

}  // namespace bv
