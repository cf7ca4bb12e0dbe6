#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bv {

/// The parts of an absolute address that the policies below look at, as libcurl's own URL
/// parser reads them (the same parser that performs the transfer, so the check and the
/// request cannot disagree). The scheme is in lower case.
struct ParsedAddress {
  std::string scheme;
  /// Host name or address literal, without the brackets of IPv6; empty for addresses
  /// without an authority (market:details?id=…).
  std::string host;
};

/// Null for text that is not an absolute address with a scheme.
std::optional<ParsedAddress> ParseAddress(std::string_view address);

/// "localhost", 127.0.0.0/8 or ::1 written as literals (no name lookup).
bool IsLoopbackHost(std::string_view host);

/// A host that names this very device without a name lookup: the loopback hosts above, and
/// also "localhost." and any name under "localhost" (answered locally), the unspecified
/// addresses 0.0.0.0/8 and ::, and IPv4 loopback or unspecified written as IPv6
/// (::ffff:127.0.0.1).
bool IsThisMachineHost(std::string_view host);

/// Whether a download (and every redirect hop) may go to `address`: https to any other
/// host; http or https to this machine only with `toThisMachine` (granted when the game's
/// own configured feed is on this machine, such as a test server). Anything else is
/// refused.
bool IsAllowedDownloadAddress(std::string_view address, bool toThisMachine);

}  // namespace bv
