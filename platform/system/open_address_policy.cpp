/*
 * Decides from the text alone whether an address may be opened. OpenAddressRefusal has
 * ParseOpenableAddress check every character, split off the scheme and read the authority, then
 * applies the scheme and host rules to the lower-cased parts. Refusals travel as optional strings,
 * where an empty optional means no objection, and the first problem found is the one reported.
 * PrintableAddress stands apart and makes even refused text fit for a log line. Nothing here keeps
 * state between calls.
 */
#include "platform/system/open_address_policy.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/net/address.h"

namespace bv {

namespace {

bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHex(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char Lower(char c) {
  // Changes ASCII letters only and ignores the locale, so comparisons of schemes and hosts come
  // out the same on every machine.
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
  return out;
}

// Unreserved and reserved characters and '%'. Where brackets may stand (only around an
// IPv6 host) is checked with the host.
bool IsAddressCharacter(char c) {
  static constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=%";
  return IsAlpha(c) || IsDigit(c) || kOthers.find(c) != std::string_view::npos;
}

std::optional<std::string> CheckCharacters(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) {
      return std::string("whitespace or a control character");
    }
    if (byte >= 0x80) {
      return std::string("a byte outside ASCII (not percent-encoded)");
    }
    // The length test comes first so the two look-aheads stay inside the text. In "a%4" the '%' is
    // at 1 and 1 + 2 reaches the size 3, so it is refused; "a%41" passes.
    if (c == '%' && (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2]))) {
      return std::string("a '%' not followed by two hex digits");
    }
    if (!IsAddressCharacter(c)) {
      return std::string("the character '") + c + "'";
    }
  }
  if (std::count(text.begin(), text.end(), '#') > 1) {
    return std::string("more than one '#'");
  }
  return std::nullopt;
}

bool IsHostNameCharacter(char c) {
  return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.';
}

// Fills the host from an authority "host[:port]" or "[v6][:port]"; returns the refusal.
std::optional<std::string> ReadAuthority(std::string_view authority, AddressParts& parts) {
  // Tested before the split so the reason names the real problem: "user@host" would otherwise be
  // reported as a bad host and "user:pw@host" as a bad port. An '@' later in the path is not
  // affected.
  if (authority.find('@') != std::string_view::npos) {
    return std::string("a user name or password in the address");
  }
  std::string_view rest;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      return std::string("an unclosed '[' in the host");
    }
    // For "[::1]:80" the bracket closes at 4, so the literal is "::1" and the rest is ":80".
    const std::string literal(authority.substr(1, close - 1));
    std::array<unsigned char, 16> bytes{};
    if (inet_pton(AF_INET6, literal.c_str(), bytes.data()) != 1) {
      return std::string("a bracketed host that is not an IPv6 address");
    }
    parts.host = Lowered(literal);
    rest = authority.substr(close + 1);
  } else {
    const std::size_t colon = authority.find(':');
    // Without a colon the length is npos and the whole authority is the host. An empty host passes
    // the check below; whether it is acceptable depends on the scheme, which OpenAddressRefusal
    // decides.
    const std::string_view host = authority.substr(0, colon);
    if (!std::all_of(host.begin(), host.end(), IsHostNameCharacter)) {
      return std::string("a host with characters other than letters, digits, '-' and '.'");
    }
    parts.host = Lowered(host);
    rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
  }
  if (rest.empty()) {
    return std::nullopt;
  }
  const std::string_view port = rest.substr(1);
  // The order protects std::stoi, which throws on text without digits or on a value too large: it
  // runs only on one to five digits. A first character other than ':' can occur only after a
  // bracketed host, as in "[::1]80".
  if (rest.front() != ':' || port.empty() || port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), IsDigit) || std::stoi(std::string(port)) > 65535) {
    return std::string("a port that is not a number from 0 to 65535");
  }
  return std::nullopt;
}

}  // namespace

// Either parts is set or refusal holds the reason, so callers test parts. Checking the characters
// first means the later steps see nothing but printable ASCII.
AddressParse ParseOpenableAddress(std::string_view address) {
  AddressParse result;
  if (address.empty()) {
    result.refusal = "an empty address";
    return result;
  }
  if (std::optional<std::string> bad = CheckCharacters(address)) {
    result.refusal = *bad;
    return result;
  }

  // The first colon ends the scheme, so "example.com:80/x" parses with the scheme "example.com"
  // and is turned down later as not allowed, while "example.com/x" fails here.
  const std::size_t colon = address.find(':');
  const std::string_view scheme = address.substr(0, colon);
  if (colon == std::string_view::npos || scheme.empty() || !IsAlpha(scheme.front()) ||
      !std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.';
      })) {
    result.refusal = "no scheme";
    return result;
  }
  AddressParts parts;
  parts.scheme = Lowered(scheme);

  std::string_view rest = address.substr(colon + 1);
  std::string_view tail = rest;
  if (rest.substr(0, 2) == "//") {
    parts.hasAuthority = true;
    rest.remove_prefix(2);
    const std::size_t end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    if (std::optional<std::string> bad = ReadAuthority(authority, parts)) {
      result.refusal = *bad;
      return result;
    }
    tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  // CheckCharacters lets brackets through because a host may need them, so the remainder is
  // checked here. Without "//" the tail is everything after the scheme.
  if (tail.find_first_of("[]") != std::string_view::npos) {
    result.refusal = "a '[' or ']' outside the host";
    return result;
  }
  result.parts = std::move(parts);
  return result;
}

// SystemConfig has its own default with the same two entries, so a change here does not reach it.
std::vector<std::string> DefaultStoreSchemes() {
  return {"market", "itms-apps"};
}

std::optional<std::string> OpenAddressRefusal(std::string_view address,
                                              std::span<const std::string> storeSchemes) {
  const AddressParse parse = ParseOpenableAddress(address);
  if (!parse.parts) {
    return parse.refusal;
  }
  const AddressParts& parts = *parse.parts;
  // The https and http branches both return before the configured list is looked at, so listing
  // "http" as a store scheme does not widen the loopback rule.
  if (parts.scheme == "https") {
    if (parts.host.empty()) {
      return std::string("an https address without a host");
    }
    return std::nullopt;
  }
  if (parts.scheme == "http") {
    if (parts.host.empty() || !IsLoopbackHost(parts.host)) {
      return std::string("http to a host that is not this machine (only https may leave it)");
    }
    return std::nullopt;
  }
  const bool isStore =
      std::any_of(storeSchemes.begin(), storeSchemes.end(),
                  [&](const std::string& s) { return Lowered(s) == parts.scheme; });
  if (!isStore) {
    return "the scheme \"" + parts.scheme + "\" is not allowed";
  }
  return std::nullopt;
}

std::string PrintableAddress(std::string_view address) {
  constexpr std::size_t kMaxShown = 200;
  std::string out;
  for (std::size_t i = 0; i < address.size() && i < kMaxShown; ++i) {
    const auto byte = static_cast<unsigned char>(address[i]);
    // Quotes and backslashes are escaped as well, so the text cannot end the quotes around it in a
    // log line or imitate an escape. The limit counts input bytes; each may become four
    // characters, a newline for instance becoming \x0A.
    if (byte < 0x20 || byte >= 0x7F || byte == '\\' || byte == '"') {
      std::array<char, 5> hex{};
      std::snprintf(hex.data(), hex.size(), "\\x%02X", byte);
      out += hex.data();
    } else {
      out += static_cast<char>(byte);
    }
  }
  if (address.size() > kMaxShown) {
    out += "...";
  }
  return out;
}

}  // namespace bv
