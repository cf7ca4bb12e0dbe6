#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

/// The parts of an address that decide whether it may be opened.
struct AddressParts {
  /// Lower case, without the ':'.
  std::string scheme;
  /// Lower case; IPv6 literals without their brackets; empty when the address has no
  /// authority ("market:details?id=…") or an empty one.
  std::string host;
  bool hasAuthority = false;
};

/// Reads an absolute address strictly: a scheme, then only the characters an address may
/// hold (no whitespace, control or non-ASCII bytes, '%' only before two hex digits, at most
/// one '#', brackets only around an IPv6 host), a host of letters, digits, '-' and '.' or a
/// bracketed IPv6 literal, an optional numeric port, and no user name or password.
/// Returns the parts, or the reason the text was refused.
struct AddressParse {
  std::optional<AddressParts> parts;
  std::string refusal;
};
AddressParse ParseOpenableAddress(std::string_view address);

/// The store schemes that may be opened besides https.
std::vector<std::string> DefaultStoreSchemes();

/// Why `address` must not be handed to the system, or nothing when it may: https to any
/// host, a scheme of `storeSchemes`, or http to a loopback host (the tests' local servers).
std::optional<std::string> OpenAddressRefusal(std::string_view address,
                                              std::span<const std::string> storeSchemes);

/// The address made safe for a log line: bytes outside printable ASCII as \xNN, cut after
/// 200 characters.
std::string PrintableAddress(std::string_view address);

}  // namespace bv
