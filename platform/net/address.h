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

/// The rule for every download and every redirect hop: https to any host, http only to
/// loopback hosts (the tests' local servers).
bool IsAllowedDownloadAddress(std::string_view address);

}  // namespace bv
